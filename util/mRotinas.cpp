/*
 * Typed IfThen overloads that return one of two arguments by a condition, and Delay, which hands
 * the whole wait to plat::WaitProcessingMessages.
 */
#include "mRotinas.h"

#include "System.h"

// The caller evaluates both arguments before the choice is made, unlike an inline ?:, so neither
// argument may depend on the condition holding.
QString TmRot::IfThen(bool Condicao, const QString &RTrue, const QString &RFalse)
{
    return Condicao ? RTrue : RFalse;
}
int TmRot::IfThen(bool Condicao, int RTrue, int RFalse)
{
    return Condicao ? RTrue : RFalse;
}
// Only the pointers are passed on: no widget is touched.
QWidget *TmRot::IfThen(bool Condicao, QWidget *RTrue, QWidget *RFalse)
{
    return Condicao ? RTrue : RFalse;
}
bool TmRot::IfThen(bool Condicao, bool RTrue, bool RFalse)
{
    return Condicao ? RTrue : RFalse;
}
QChar TmRot::IfThen(bool Condicao, QChar RTrue, QChar RFalse)
{
    return Condicao ? RTrue : RFalse;
}
QVariant TmRot::IfThen(bool Condicao, const QVariant &RTrue, const QVariant &RFalse)
{
    return Condicao ? RTrue : RFalse;
}

void TmRot::Delay(std::uint32_t MSecs)
{
    plat::WaitProcessingMessages(MSecs);
}
