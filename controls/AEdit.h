#pragma once
// TAEdit: an edit box with its own caption label, a key filter by input type and
// read-outs of its text as a number, a currency amount or trimmed text.

#include "CaptionLabel.h"
#include "Colors.h"
#include "Currency.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The kind of edit, as the required-field check, Vazio, Zera and focus handling see it.
enum TTipoClasse {
    tcEdit,
    tcValor,
    tcData,
    tcDBEdit,
    tcLDBEdit,
    tcLEdit,
    tcdbxEdit,
    tcdbxEditPlus,
    tcSpin,
    tcEditPlus,
    tcdbxEditLook,
    tcdbxEditMesAno
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Shared by every edit of the process.
extern bool FocoAmarelo;          // focused edits turn yellow
extern bool SetaAcimaPressionada; // Up was pressed in an edit; cleared when an edit gets the focus
// Virtual-key codes of the keys that type the decimal separator and "00" in a money edit;
// 0 (the start value) switches the key off.
extern std::uint16_t TeclaSeparadorDecimal;
extern std::uint16_t TeclaDuploZero;

struct TKeyHooks;

class TCustomAEdit : public QLineEdit {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    // Called from the character step (EventoOnKeyPress true, CharKey meaningful) and from the
    // key step (false, Key and Shift meaningful); changes to CharKey and Key take effect.
    using TKeyboardEvent = std::function<void(QObject *Sender, bool EventoOnKeyPress, QChar &CharKey,
                                              std::uint16_t &Key, Qt::KeyboardModifiers Shift)>;

    explicit TCustomAEdit(QWidget *parent = nullptr);
    ~TCustomAEdit() override;

    // The text as the system reads it; with an edit mask, blanks stay in place as spaces.
    QString Text() const;
    void SetText(const QString &Value) { setText(Value); }

    // The background colour.
    TColor Color() const { return fColor; }
    void SetColor(TColor Value);

    // Read-outs of the current text; none of them raises.
    virtual int GetInteger() const;
    std::int64_t GetInt64() const;
    QString GetAnsi() const;
    double GetValor() const;
    double GetFloat() const;
    Currency GetCurrency() const;
    QString TrimText() const;
    int Len() const;
    int LenTrim() const;
    QString QuotedText() const;
    QString Replace(const QString &asEste, const QString &asPorEste) const;
    QString StrZero(int Tamanho, const QString &RetornoSeZero) const;
    bool Vazio() const;
    void Zera();
    QString GetOldText() const { return fOldText; }
    TTipoClasse GetTipoClasse() const { return fTipoClasse; }
    void SetTipoClasse(TTipoClasse Value) { fTipoClasse = Value; }

    int MaxSize() const { return fMaxSize; }
    void SetMaxSize(int Value);
    bool WidthAuto() const { return fWidthAuto; }
    void SetWidthAuto(bool Value);
    QString CharValido() const { return fCharValido; }
    void SetCharValido(const QString &Value);
    QString CharValidoMsg() const { return fCharValidoMsg; }
    void SetCharValidoMsg(const QString &Value) { fCharValidoMsg = Value; }
    bool Obrigatorio() const { return fObrigatorio; }
    void SetObrigatorio(bool Value);
    TAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TAlignment Value);
    bool SomenteLeitura() const { return fSomenteLeitura; }
    void SetSomenteLeitura(bool Value);
    TColor CorFoco() const { return fCorFoco; }
    void SetCorFoco(TColor Value) { fCorFoco = Value; }
    TInputType InputType() const { return fInputType; }
    void SetInputType(TInputType Value) { fInputType = Value; }
    bool EnterProximoCampo() const { return fEnterProximoCampo; }
    void SetEnterProximoCampo(bool Value) { fEnterProximoCampo = Value; }
    bool FocaInicio() const { return fFocaInicio; }
    void SetFocaInicio(bool Value) { fFocaInicio = Value; }
    bool ZeroValido() const { return fZeroValido; }
    void SetZeroValido(bool Value) { fZeroValido = Value; }
    bool AceitaNegativo() const { return fAceitaNegativo; }
    void SetAceitaNegativo(bool Value) { fAceitaNegativo = Value; }
    // Stored for callers; the edit itself never consults it.
    bool IgnoraObrigatorio() const { return fIgnoraObrigatorio; }
    void SetIgnoraObrigatorio(bool Value) { fIgnoraObrigatorio = Value; }
    bool ReadOnly_Key_Execute() const { return fReadOnly_Key_Execute; }
    void SetReadOnly_Key_Execute(bool Value) { fReadOnly_Key_Execute = Value; }
    bool AutoSelect() const { return fAutoSelect; }
    void SetAutoSelect(bool Value) { fAutoSelect = Value; }
    TEditCharCase CharCase() const { return fCharCase; }
    void SetCharCase(TEditCharCase Value) { fCharCase = Value; }
    // Not owned: the reference drops by itself when the panel is destroyed.
    QWidget *HintPanel() const { return fHintPanel.data(); }
    void SetHintPanel(QWidget *Value) { fHintPanel = Value; }
    bool HintPanelRePos() const { return fHintPanelRePos; }
    void SetHintPanelRePos(bool Value) { fHintPanelRePos = Value; }

    const TKeyboardEvent &OnKeyboard() const { return fOnKeyboard; }
    void SetOnKeyboard(TKeyboardEvent Value) { fOnKeyboard = std::move(Value); }
    const TNotifyEvent &OnConsulta() const { return fOnConsulta; }
    void SetOnConsulta(TNotifyEvent Value) { fOnConsulta = std::move(Value); }
    const TNotifyEvent &OnVerificaObrigatorio() const { return FOnVerificaObrigatorio; }
    void SetOnVerificaObrigatorio(TNotifyEvent Value) { FOnVerificaObrigatorio = std::move(Value); }

    // Moves and sizes the control in one step (a caption label follows).
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }

    void AjustaLargura();

    // The lookup: OnConsulta, then AfterConsulta.
    void ChamaConsulta();
    // Called after every lookup; descendants react to a finished one.
    virtual void AfterConsulta();
    void HintPanelShow();
    void HintPanelHide();
    // The required-field check of Enter, Down and Up: warns and raises EAbort when a
    // required edit is empty (silently while SetaAcimaPressionada is set).
    void VerificaObrigatorio();
    // Pastes the clipboard (or the desktop's selection) through the edit's cleaning rules.
    void Colar(QClipboard::Mode Modo = QClipboard::Clipboard);

    QString fOldText;       // the text when the edit last got the focus
    bool ExitEditOk = true; // the last required-field check found the edit filled

protected:
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

    // The key-down step (a virtual-key code) and the character step of the input rules.
    // Zeroing the key or the character stops it; raising EAbort drops it silently.
    virtual void KeyDown(std::uint16_t &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);
    // The first cleaning of a pasted text; nullopt refuses the paste.
    virtual std::optional<QString> PreparaColagem(const QString &Texto);
    // Run when the field is entered or left for real (not for a popup or another window),
    // after the focus colour is set or restored. They may raise EAbort.
    virtual void AoEntrar(Qt::FocusReason Reason);
    virtual void AoSair(Qt::FocusReason Reason);

    TColor OldColor = clWindow;
    TColor OldSLColor = clWindow;
    TColor OldSLColorFoco = clWindow;

private:
    TColor fColor = clWindow;
    TTipoClasse fTipoClasse = tcEdit;
    QString fCharValido;
    QString fCharValidoMsg;
    TColor fCorFoco = clWindow;
    TColor fCorNormal = clWindow;
    bool fReadOnly_Key_Execute = false;
    bool fFocaInicio = false;
    QPointer<QWidget> fHintPanel;
    bool fHintPanelRePos = true;
    TInputType fInputType = itNormal;
    int fMaxSize = 0;
    bool fObrigatorio = false;
    bool fSomenteLeitura = false;
    bool fWidthAuto = false;
    bool fEnterProximoCampo = true;
    bool fIgnoraObrigatorio = false;
    bool fZeroValido = false;
    bool fAceitaNegativo = true;
    TKeyboardEvent fOnKeyboard;
    TNotifyEvent fOnConsulta;
    TNotifyEvent FOnVerificaObrigatorio;
    TAlignment fAlignment = taLeftJustify;
    bool fAutoSelect = true;
    TEditCharCase fCharCase = ecUpperCase;
    bool fFocusPainted = false;

    void TeclaDoControle(QKeyEvent *Event);
    void Lanca(const QString &Texto);
    void InsereNoCursor(const QString &Texto);
    bool TudoSelecionado() const;
    bool TemSeparador() const;
    std::optional<QString> LimpaColagem(const QString &Texto);
    bool CabeInteiro(const QString &Texto) const;
    TKeyHooks Hooks();
};

class TInternalLabel : public TCaptionLabel {
    Q_OBJECT
public:
    explicit TInternalLabel(QWidget *Edit);
};

class TAEdit : public TCustomAEdit {
    Q_OBJECT
public:
    explicit TAEdit(QWidget *parent = nullptr);
    ~TAEdit() override;

    TInternalLabel *EditLabel() const { return static_cast<TInternalLabel *>(fAnchor.Label()); }
    TLabelPosition LabelPosition() const { return fAnchor.Position(); }
    void SetLabelPosition(TLabelPosition Value) { fAnchor.SetPosition(Value); }
    int LabelSpacing() const { return fAnchor.Spacing(); }
    void SetLabelSpacing(int Value) { fAnchor.SetSpacing(Value); }
    // Stored only: the placement does not use it.
    int LabelSize() const { return fLabelSize; }
    void SetLabelSize(int Value);
    void RefreshLabel() { fAnchor.Place(); }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    bool event(QEvent *Event) override;
    void SetupInternalLabel();
    std::optional<QString> PreparaColagem(const QString &Texto) override;

private:
    TCaptionAnchor fAnchor;
    int fLabelSize = 10;
};
