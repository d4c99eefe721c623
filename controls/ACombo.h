#pragma once
// TACombo: a drop-down selection list with its own caption label and a value list kept
// in step with the items by position.

#include "CaptionLabel.h"
#include "Colors.h"

#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QStringList>
#include <cstdint>

class QTimer;
struct TKeyHooks;

class TCustomACombo : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomACombo(QWidget *parent = nullptr);
    ~TCustomACombo() override;

    // The background colour (the edit part and the button face of the list).
    TColor Color() const { return fColor; }
    void SetColor(TColor Value);

    bool Obrigatorio() const { return fObrigatorio; }
    void SetObrigatorio(bool Value);
    TColor CorFoco() const { return fCorFoco; }
    void SetCorFoco(TColor Value) { fCorFoco = Value; }
    TInputType InputType() const { return fInputType; }
    void SetInputType(TInputType Value) { fInputType = Value; }
    int MaxSize() const { return fMaxSize; }
    void SetMaxSize(int Value);
    bool WidthAuto() const { return fWidthAuto; }
    void SetWidthAuto(bool Value);
    bool ListWidthAuto() const { return fListWidthAuto; }
    void SetListWidthAuto(bool Value);
    bool EnterProximoCampo() const { return FEnterProximoCampo; }
    void SetEnterProximoCampo(bool Value) { FEnterProximoCampo = Value; }
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase Value) { fCharCase = Value; }

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Value) { setCurrentIndex(Value); }
    QStringList Items() const;
    // The current text; empty while nothing is selected in a list that cannot be typed in.
    QString Text() const { return currentText(); }
    bool Vazio() const;

    // Moves and sizes the control in one step (the caption label follows).
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }

    void AjustaLargura();
    void CortaTexto();
    void OpenDropDown() { showPopup(); }

    void showPopup() override;
    // Whether the drop-down list is open.
    bool ListaAberta() const;

protected:
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    // The key-down step (a virtual-key code) and the character step of the input rules.
    // Zeroing the key or the character stops it; raising EAbort drops it silently.
    virtual void KeyDown(std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);

    TColor OldColor = clWindow;

private:
    void AplicaLarguraLista();
    void AplicaMaxSize();
    TKeyHooks Hooks();
    void TeclaDoControle(QKeyEvent *Event);
    void Lanca(const QString &Texto);
    void Colar(QClipboard::Mode Modo);
    QLineEdit *fEditVigiado = nullptr;
    // The list's view once it has opened.
    QPointer<QAbstractItemView> fListaVigiada;
    bool fRepassando = false; // the cleaned drop on its way to the line edit

    TColor fColor = clWindow;
    bool fObrigatorio = false;
    TColor fCorFoco = clWindow;
    TInputType fInputType = itNormal;
    int fMaxSize = 0;
    bool fWidthAuto = true;
    QTimer *fSizeTimer;
    bool FEnterProximoCampo = true;
    bool fListWidthAuto = false;
    TEditCharCase fCharCase = ecUpperCase;
    bool fFocusPainted = false;
};

class TComboInternalLabel : public TCaptionLabel {
    Q_OBJECT
public:
    explicit TComboInternalLabel(QWidget *Combo);
};

class TSQLConnection;
class TSimpleDataSet;

class TACombo : public TCustomACombo {
    Q_OBJECT
public:
    explicit TACombo(QWidget *parent = nullptr);
    ~TACombo() override;

    TComboInternalLabel *EditLabel() const { return static_cast<TComboInternalLabel *>(fAnchor.Label()); }
    TLabelPosition LabelPosition() const { return fAnchor.Position(); }
    void SetLabelPosition(TLabelPosition Value) { fAnchor.SetPosition(Value); }
    int LabelSpacing() const { return fAnchor.Spacing(); }
    void SetLabelSpacing(int Value) { fAnchor.SetSpacing(Value); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    int Add(const QString &asText, const QString &asValue);
    int Add(const QString &asText, int aiValue);
    void ClearLists();
    QStringList &Values() { return tsValues; }
    const QStringList &Values() const { return tsValues; }
    void SetValues(const QStringList &Value) { tsValues = Value; }
    QString Value() const;
    void SetValue(const QString &Value);

    // Both lists from a query on the connection (texts and values trimmed), or from an
    // open data set's rows (as they stand). An empty entry first with abValorVazio; then
    // the first entry chosen and, when given, the default value. True when the list holds
    // an entry. Database errors leave the lists as step one made them.
    bool LoadData(TSQLConnection *aoConexao, const QString &asSql, const QString &asFieldText,
                  const QString &asFieldValue, const QString &asDefaultValue, bool abValorVazio);
    bool LoadData(TSimpleDataSet *aoDataSet, const QString &asFieldText, const QString &asFieldValue,
                  const QString &asDefaultValue, bool abValorVazio);

protected:
    bool event(QEvent *Event) override;
    void SetupInternalLabel();

private:
    TCaptionAnchor fAnchor;
    QStringList tsValues;
};
