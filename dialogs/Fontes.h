#pragma once
// The fonts the dialogs share.

#include <QFont>
#include <QStringList>

namespace fontes {

// "Lucida Console" at the size of `base`; a desktop without it gets a monospaced font of
// its own, so columns still line up.
inline QFont LucidaConsole(QFont base)
{
    using namespace Qt::Literals::StringLiterals;
    base.setFamilies({u"Lucida Console"_s, u"DejaVu Sans Mono"_s, u"Liberation Mono"_s});
    base.setStyleHint(QFont::TypeWriter);
    base.setFixedPitch(true);
    return base;
}

} // namespace fontes
