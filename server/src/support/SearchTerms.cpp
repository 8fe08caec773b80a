/*
 * Turns free text into comparison terms: it lowercases, maps "ё" to "е" and splits at anything not
 * a letter or digit. Words in the function-word set are dropped before stemming, so that set holds
 * full word forms. Words made only of а–я and digits are stemmed; others, such as Latin words, are
 * kept lowercased. Repeated words stay repeated, and empty text gives an empty list.
 */
#include "support/SearchTerms.h"

#include "support/RussianStemmer.h"

#include <QSet>

namespace {

// Words that say nothing about the subject of a question.
const QSet<QString> &functionWords()
{
    // Built once from a single space-separated string.
    static const QSet<QString> words = [] {
        const QString list = QStringLiteral(
            "а без более бы был была были было быть в вам вас ведь весь во вот все всегда всего "
            "всех вы где да даже для до его ее ей ему если есть еще же за здесь и из или им их "
            "к как какая какие какой когда кто ли либо мне меня мной мог может можно мой моя мы "
            "на над надо наш не него нее нет ни них но ну о об однако он она они оно от очень "
            "по под при про с сам себе себя со так такая также такой там те тебе тебя тем то "
            "тогда того тоже той только том ты у уже чего чем что чтобы чтоб эта эти это этого "
            "этой этом этот я делать сделать привет здравствуйте пожалуйста помогите подскажите "
            "скажите вопрос");
        const QStringList split = list.split(QLatin1Char(' '));
        return QSet<QString>(split.begin(), split.end());
    }();
    return words;
}

bool isCyrillic(const QString &word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        // "ё" lies outside а–я, which is fine because it is already turned into "е"; a digit-only
        // word such as "10" reaches the stemmer and comes back unchanged.
        return (c >= QChar(u'а') && c <= QChar(u'я')) || c.isDigit();
    });
}

} // namespace

QStringList SearchTerms::of(const QString &text)
{
    QStringList terms;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty() && !functionWords().contains(word))
            terms.append(isCyrillic(word) ? RussianStemmer::stem(word) : word);
        word.clear();
    };
    // Lowering comes first, so "Ё" also becomes "е".
    for (QChar c : text.toLower()) {
        if (c == QChar(u'ё'))
            c = QChar(u'е');
        if (c.isLetterOrNumber())
            word.append(c);
        else
            flush();
    }
    // The last word has no separator after it and is flushed here.
    flush();
    return terms;
}
