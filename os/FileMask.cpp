/*
 * Matches file names against wildcard masks and lists the files in a folder that a Windows-form
 * mask selects. MatchesMask walks name and mask together, handing each bracket set to NoConjunto
 * and each letter comparison to IgualSemCaixa. FindFiles splits the mask at its last backslash,
 * maps the folder part through ToNativePath, and keeps the folder's plain files whose names pass
 * MatchesMask.
 */
#include "FileMask.h"

#include "Exceptions.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace plat {
namespace {

// True when the characters are equal after case folding; the plain comparison comes first so equal
// characters skip the folding.
bool IgualSemCaixa(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// The set at mask[i] ("[...]"); on return i is past its "]". False when malformed.
bool NoConjunto(QStringView mask, qsizetype &i, QChar c, bool &dentro)
{
    qsizetype j = i + 1;
    bool nega = false;
    if (j < mask.size() && mask[j] == u'!') {
        nega = true;
        ++j;
    }
    bool achou = false;
    bool primeiro = true;
    // The first character after "[" or "[!" is a member even when it is "]", so "[]a]" holds "]"
    // and "a". A range needs a character after "-" that is not "]": in "[a-]" the "-" is a plain
    // member.
    for (; j < mask.size() && (primeiro || mask[j] != u']'); ++j, primeiro = false) {
        if (j + 2 < mask.size() && mask[j + 1] == u'-' && mask[j + 2] != u']') {
            const QChar de = mask[j].toCaseFolded();
            const QChar ate = mask[j + 2].toCaseFolded();
            const QChar x = c.toCaseFolded();
            if (de <= x && x <= ate)
                achou = true;
            j += 2;
        } else if (IgualSemCaixa(mask[j], c)) {
            achou = true;
        }
    }
    // Running off the end of the mask without a closing "]" is malformed; i and dentro are then
    // left untouched.
    if (j >= mask.size())
        return false;
    i = j + 1;
    // "!" flips membership: "[!a-c]" against 'b' gives achou true, nega true, so dentro is false.
    dentro = achou != nega;
    return true;
}

} // namespace

bool MatchesMask(QStringView name, QStringView mask)
{
    // Iterative, with one backtrack point for the last "*": linear-ish, no recursion.
    qsizetype n = 0, m = 0, estrelaM = -1, estrelaN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            estrelaM = m++;
            estrelaN = n;
            continue;
        }
        if (m < mask.size()) {
            if (mask[m] == u'?') {
                ++m;
                ++n;
                continue;
            }
            if (mask[m] == u'[') {
                qsizetype depois = m;
                bool dentro = false;
                // A set that excludes the character falls through to the backtrack below; only a
                // malformed set lets "[" act as an ordinary character.
                if (NoConjunto(mask, depois, name[n], dentro)) {
                    if (dentro) {
                        m = depois;
                        ++n;
                        continue;
                    }
                } else if (IgualSemCaixa(mask[m], name[n])) { // a lone "[" is itself
                    ++m;
                    ++n;
                    continue;
                }
            } else if (IgualSemCaixa(mask[m], name[n])) {
                ++m;
                ++n;
                continue;
            }
        }
        // On a mismatch the last "*" swallows one more name character and matching restarts after
        // it. Name "ab.c", mask "*.c": the star takes nothing and 'a' fails against '.', then it
        // takes "a" and 'b' fails, then "ab", and ".c" matches.
        if (estrelaM < 0)
            return false;
        m = estrelaM + 1;
        n = ++estrelaN;
    }
    // Trailing stars match the empty rest, so "abc" matches "abc*"; an empty mask matches only an
    // empty name.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

QStringList FindFiles(const QString &windowsMask)
{
    // With no backslash, barra is -1, so pasta is empty and padrao is the whole mask; the current
    // folder is then searched and names come back without a folder.
    const qsizetype barra = windowsMask.lastIndexOf(u'\\');
    const QString pasta = windowsMask.left(barra + 1);
    const QString padrao = windowsMask.mid(barra + 1);
    QString nativa;
    try {
        nativa = ToNativePath(pasta.isEmpty() ? u"."_s : pasta);
    } catch (const EPathMappingError &) {
        return {};
    }
    QStringList achados;
    // QDir::Name fixes the order of the result; the explicit leading-"." test below keeps
    // dot-names out whatever the platform counts as hidden.
    const QFileInfoList itens = QDir(nativa).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &f : itens)
        if (!f.fileName().startsWith(u'.') && MatchesMask(f.fileName(), padrao))
            achados << pasta + f.fileName();
    return achados;
}

} // namespace plat
