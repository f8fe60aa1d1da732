// Font substitutions and the font helper.
#include "controls/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QStringList>

namespace controls {

void installFontSubstitutions()
{
    // Each face falls back in turn, so a desktop without the first choice still gets a close match.
    // Liberation Sans comes first for the windows' small font: it is as narrow as the face the
    // boxes were sized for, where DejaVu Sans cuts a date off in its 73-pixel box.
    QFont::insertSubstitutions(QString::fromLatin1(kSansSerifFace),
        { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") });
    QFont::insertSubstitutions(QString::fromLatin1(kTimesFace),
        { QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif"),
            QStringLiteral("Serif") });
    QFont::insertSubstitutions(QString::fromLatin1(kBerlingFace),
        { QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("Serif") });
}

QFont makeFont(const QString& face, int pixelHeight, bool bold, bool italic)
{
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString installedFace(const QString& face)
{
    // Keyed by the substitutes too, so a list changed later is honoured. Fonts are a GUI-thread affair.
    static QHash<QString, QString> chosen;
    const QStringList substitutes = QFont::substitutes(face);
    const QString key = face + QLatin1Char('\n') + substitutes.join(QLatin1Char('\n'));
    if (const auto found = chosen.constFind(key); found != chosen.cend())
        return *found;
    // Spelt as the font database spells it: the substitutes come back in lower case.
    const QStringList installed = QFontDatabase::families();
    const auto spelt = [&installed](const QString& name) {
        for (const QString& family : installed) {
            if (family.compare(name, Qt::CaseInsensitive) == 0)
                return family;
        }
        return QString();
    };
    QString result = spelt(face);
    for (qsizetype next = 0; result.isEmpty() && next < substitutes.size(); ++next)
        result = spelt(substitutes[next]);
    if (result.isEmpty())
        result = face;
    chosen.insert(key, result);
    return result;
}

QFont withoutFallbacksFor(const QFont& font, const QString& text)
{
    QFont single = font;
    // Asking for a face that is not installed makes Qt gather the fallback faces before it tries the
    // substitutes, which costs as much as loading a face; naming the substitute skips that.
    single.setFamily(installedFace(font.family()));
    single.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    const QFontMetrics metrics(single);
    for (const char32_t letter : text.toUcs4()) {
        if (!metrics.inFontUcs4(letter))
            return font;
    }
    return single;
}

} // namespace controls
