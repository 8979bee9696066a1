#include "TestSupport.h"

#include "checks/CheckEngine.h"
#include "checks/NumberWords.h"
#include "checks/ReportFormats.h"
#include "checks/ValueChecks.h"
#include "model/LocaleCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Glossa;
using namespace TestSupport;

Q_DECLARE_METATYPE(Glossa::NumberWords::TimeUnit)
using namespace Qt::StringLiterals;

namespace {

const QString German = u"German (Germany)"_s;
const QString French = u"French (France)"_s;

// The findings of one check on a value, as their messages.
QStringList found(const QString &check, const QString &value, const QString &reference, const QString &language,
                  bool isMaster = false)
{
    QStringList messages;
    for (const Finding &finding : checkValue(u'"' + value + u'"', u'"' + reference + u'"', 1, language, isMaster))
        if (finding.check == check)
            messages.append(finding.message);
    return messages;
}

// Adds the columns of a cause's table: a check, the English, the value, its
// language, and the finding's severity ("" for none) and a part of its message.
void causeColumns()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("severity");
    QTest::addColumn<QString>("message");
}

void addCause(const char *name, const QString &check, const QString &reference, const QString &value,
              const QString &language, const QString &severity = {}, const QString &message = {})
{
    QTest::newRow(name) << check << reference << value << language << severity << message;
}

// The row's findings of its check: none, or one of the severity whose message holds the part.
void verifyCause()
{
    QFETCH(QString, check);
    QFETCH(QString, reference);
    QFETCH(QString, value);
    QFETCH(QString, language);
    QFETCH(QString, severity);
    QFETCH(QString, message);
    QStringList findings;
    for (const Finding &f : checkValue(u'"' + value + u'"', u'"' + reference + u'"', 1, language, false))
        if (f.check == check)
            findings.append(severityName(f.severity) + u": "_s + f.message);
    if (severity.isEmpty()) {
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
        return;
    }
    QCOMPARE(findings.size(), 1);
    QVERIFY2(findings[0].startsWith(severity + u": "_s) && findings[0].contains(message), qPrintable(findings[0]));
}

} // namespace

class TestValueChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checks_data();
    void checks();
    void numbersInWords_data();
    void numbersInWords() { verifyCause(); }
    void urlsEndAtMarkup_data();
    void urlsEndAtMarkup() { verifyCause(); }
    void tagsAlike_data();
    void tagsAlike() { verifyCause(); }
    void endMarksOfEachLanguage_data();
    void endMarksOfEachLanguage() { verifyCause(); }
    void wordsSaidTwice_data();
    void wordsSaidTwice() { verifyCause(); }
    void placeholderFaultsNamed_data();
    void placeholderFaultsNamed() { verifyCause(); }
    void labelledSourcePlaceholders_data();
    void labelledSourcePlaceholders();
    void spansOfTime_data();
    void spansOfTime();
    void wordsOfOneRoot();
    void formsOfOneWording_data();
    void formsOfOneWording();
    void marksExplainedForTheEditor();
    void spellingWords_data();
    void spellingWords();
    void widespreadErrorsPointAtTheMaster();
    void widespreadNeedsAQuarterOfTheLanguages_data();
    void widespreadNeedsAQuarterOfTheLanguages();
    void streamedReportsMatchTheWholeReport_data();
    void streamedReportsMatchTheWholeReport();
};

void TestValueChecks::checks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("language");
    // Empty: no finding; otherwise a part of the finding's message.
    QTest::addColumn<QString>("message");

    const QString arabic = u"Arabic (Egypt)"_s;
    QTest::newRow("numbers: 30 became 3") << u"numbers"_s << u"Retry in 30 seconds"_s << u"Erneut in 3 Sekunden"_s
                                          << German << u"the reference's 30 is changed to 3"_s;
    QTest::newRow("numbers: kept") << u"numbers"_s << u"Retry in 30 seconds"_s << u"In 30 Sekunden erneut"_s << German
                                   << QString();
    QTest::newRow("numbers: a multiset") << u"numbers"_s << u"30 of 30 done"_s << u"30 von 3 fertig"_s << German
                                         << u"30"_s;
    QTest::newRow("numbers: grouping either way") << u"numbers"_s << u"1,000 files"_s << u"1.000 Dateien"_s << German
                                                  << QString();
    QTest::newRow("numbers: French grouping space") << u"numbers"_s << u"1,000,000 files"_s
                                                    << u"1\u202f000\u202f000 fichiers"_s << French << QString();
    QTest::newRow("numbers: decimal comma") << u"numbers"_s << u"1.5 MB"_s << u"1,5 MB"_s << German << QString();
    QTest::newRow("numbers: 2.0 is not 2") << u"numbers"_s << u"Version 2.0"_s << u"Version 2"_s << German << u"2.0"_s;
    QTest::newRow("numbers: Arabic-Indic digits") << u"numbers"_s << u"Step 3 of 12"_s << u"الخطوة ٣ من ١٢"_s << arabic
                                                  << QString();
    QTest::newRow("numbers: Devanagari digits") << u"numbers"_s << u"Step 3"_s << u"चरण ३"_s << u"Hindi (India)"_s
                                                << QString();
    QTest::newRow("numbers: full-width digits") << u"numbers"_s << u"Step 3"_s << u"第３步"_s << u"Chinese (PRC)"_s
                                                << QString();
    QTest::newRow("numbers: wrong native digit") << u"numbers"_s << u"Step 3"_s << u"الخطوة ٤"_s << arabic << u"3"_s;
    QTest::newRow("numbers: leading zero") << u"numbers"_s << u"Channel 05"_s << u"Kanal 5"_s << German << QString();
    QTest::newRow("numbers: placeholders are none") << u"numbers"_s << u"{0} of %1 and %2$s"_s << u"{0} von"_s
                                                    << German << QString();
    // Where the digits stand as the reference writes them but belong to something else.
    QTest::newRow("numbers: part of a longer number") << u"numbers"_s << u"Retry in 30 seconds"_s
                                                      << u"Erneut in 300 Sekunden"_s << German << u"30"_s;
    QTest::newRow("numbers: a decimal follows") << u"numbers"_s << u"30 items"_s << u"30,5 Elemente"_s << German
                                                << u"30"_s;
    QTest::newRow("numbers: grouping before") << u"numbers"_s << u"500 items"_s << u"1.500 Elemente"_s << German
                                              << u"500"_s;
    QTest::newRow("numbers: grouped in the value") << u"numbers"_s << u"1000 files"_s << u"1.000 Dateien"_s << German
                                                   << QString();
    QTest::newRow("numbers: inside a placeholder") << u"numbers"_s << u"Step 1 of %2"_s << u"Schritt %1 von %2"_s
                                                   << German << u"1"_s;
    QTest::newRow("numbers: inside braces") << u"numbers"_s << u"Item 0"_s << u"Element {0}"_s << German << u"0"_s;
    // The placeholders check reports "\5"; the number is there.
    QTest::newRow("numbers: after a backslash") << u"numbers"_s << u"Line 5"_s << u"Zeile \\5"_s << German << QString();
    QTest::newRow("numbers: a native digit beside") << u"numbers"_s << u"3 files"_s << u"3٤ Dateien"_s << German
                                                    << u"3"_s;
    QTest::newRow("numbers: two kept") << u"numbers"_s << u"Page 2 of 10"_s << u"Seite 2 von 10"_s << German
                                       << QString();
    QTest::newRow("numbers: one of two lost") << u"numbers"_s << u"Page 2 of 10"_s << u"Seite 2 von 1"_s << German
                                              << u"10"_s;
    QTest::newRow("numbers: a zero as written") << u"numbers"_s << u"Channel 05"_s << u"Kanal 05"_s << German
                                                << QString();
    QTest::newRow("numbers: written apart") << u"numbers"_s << u"Page 10"_s << u"Seite 1 0"_s << German << u"10"_s;
    QTest::newRow("numbers: more in the value") << u"numbers"_s << u"Close"_s << u"Schließen 2"_s << German << QString();

    QTest::newRow("repeated-word: sie sie") << u"repeated-word"_s << u"Open it now"_s << u"Öffnen Sie sie sie jetzt"_s
                                            << German << u"\"sie\""_s;
    QTest::newRow("repeated-word: across a line, other case")
        << u"repeated-word"_s << u"Save the file\\nnow"_s << u"Datei\\ndatei speichern"_s << German << u"datei"_s;
    QTest::newRow("repeated-word: vous vous") << u"repeated-word"_s << u"You log in"_s << u"Vous vous connectez"_s
                                              << French << QString();
    QTest::newRow("repeated-word: the reference repeats") << u"repeated-word"_s << u"Bye bye"_s
                                                          << u"Tschüss tschüss"_s << German << QString();
    QTest::newRow("repeated-word: a comma between") << u"repeated-word"_s << u"No"_s << u"Nein, nein"_s << German
                                                    << QString();
    QTest::newRow("repeated-word: after a twin that is no word") << u"repeated-word"_s << u"No"_s
                                                                 << u"ja! ja! ja"_s << German << QString();
    QTest::newRow("repeated-word: the second of three") << u"repeated-word"_s << u"Open"_s << u"Datei Ordner ordner"_s
                                                        << German << u"\"ordner\""_s;
    QTest::newRow("repeated-word: numbers are no words") << u"repeated-word"_s << u"Page 1 1"_s << u"Seite 1 1"_s
                                                         << German << QString();

    QTest::newRow("double-space: inside") << u"double-space"_s << u"Save file"_s << u"Datei  speichern"_s << German
                                          << u"two spaces"_s;
    QTest::newRow("double-space: the reference has one") << u"double-space"_s << u"Save  file"_s
                                                         << u"Datei  speichern"_s << German << QString();
    QTest::newRow("double-space: beside a repeated word") << u"double-space"_s << u"Save file"_s
                                                          << u"Datei datei  speichern"_s << German << u"two spaces"_s;
    QTest::newRow("double-space: the reference repeats a word") << u"double-space"_s << u"Bye bye"_s
                                                                << u"Tschüss  tschüss"_s << German << u"two spaces"_s;
    QTest::newRow("double-space: after a line escape") << u"double-space"_s << u"Save\\nfile"_s
                                                       << u"Datei\\n  speichern"_s << German << u"two spaces"_s;
    QTest::newRow("double-space: at the end") << u"double-space"_s << u"Save "_s << u"Speichern  "_s << German
                                              << QString();

    QTest::newRow("whitespace: Chinese needs no joining blanks") << u"whitespace"_s << u" in "_s << u"轉為"_s
                                                                << u"Chinese (Taiwan)"_s << QString();
    QTest::newRow("whitespace: Chinese adds one") << u"whitespace"_s << u"Name"_s << u"名称 "_s << u"Chinese (PRC)"_s
                                                  << u"the blanks at the end"_s;
    QTest::newRow("whitespace: German drops them") << u"whitespace"_s << u" in "_s << u"in"_s << German
                                                   << u"the blanks at the start and at the end"_s;
    QTest::newRow("whitespace: a label's stray blank left out") << u"whitespace"_s << u"Copy Call _Address "_s
                                                                << u"Adresse _kopieren"_s << German << QString();
    QTest::newRow("whitespace: ... or written as the script's") << u"whitespace"_s << u"Copy Call _Address "_s
                                                                << u"アドレスをコピー(_A)\u3000"_s
                                                                << u"Japanese (Japan)"_s << QString();
    QTest::newRow("whitespace: ... not the blank before a field") << u"whitespace"_s << u"_Search for: "_s
                                                                  << u"_Suchen nach:"_s << German
                                                                  << u"the blanks at the end"_s;
    QTest::newRow("whitespace: Hebrew's \"at\" written onto what follows") << u"whitespace"_s << u"Visit Jamendo at "_s
                                                                       << u"ביקור ב־Jamendo ב"_s << u"Hebrew (Israel)"_s
                                                                       << QString();
    QTest::newRow("whitespace: French's blank before a colon") << u"whitespace"_s << u": %s"_s << u" : %s"_s
                                                                << u"French (France)"_s << QString();
    QTest::newRow("whitespace: ... not in German") << u"whitespace"_s << u": %s"_s << u" : %s"_s << German
                                                  << u"the blanks at the start"_s;

    QTest::newRow("urls: changed") << u"urls"_s << u"See https://example.com/help."_s
                                   << u"Siehe https://example.com/hilfe."_s << German << u"https://example.com/help"_s;
    QTest::newRow("urls: kept") << u"urls"_s << u"See https://example.com/help."_s
                                << u"Siehe https://example.com/help (Englisch)."_s << German << QString();
    QTest::newRow("urls: www") << u"urls"_s << u"Visit www.example.com today"_s << u"Besuchen Sie www.example.de"_s
                               << German << u"www.example.com"_s;
    QTest::newRow("urls: e-mail kept") << u"urls"_s << u"Mail support@example.com."_s
                                       << u"E-Mail an support@example.com."_s << German << QString();
    QTest::newRow("urls: e-mail changed") << u"urls"_s << u"Mail support@acme-software.com"_s
                                          << u"E-Mail an hilfe@acme-software.com"_s << German
                                          << u"support@acme-software.com"_s;

    QTest::newRow("tags: kept") << u"tags"_s << u"<b>Bold</b> text"_s << u"<b>Fett</b>er Text"_s << German << QString();
    QTest::newRow("tags: a lost </b>") << u"tags"_s << u"<b>Bold</b> text"_s << u"<b>Fetter Text"_s << German
                                       << u"</b>: the reference has it once, the value never"_s;
    QTest::newRow("tags: badly nested") << u"tags"_s << u"<b><i>x</i></b>"_s << u"<b><i>x</b></i>"_s << German
                                        << u"not well nested: </b> closes <i>"_s;
    QTest::newRow("tags: empty element") << u"tags"_s << u"Line<br/>two"_s << u"Zeile<br/>zwei"_s << German
                                         << QString();
    QTest::newRow("tags: attributes") << u"tags"_s << u"<a href=\"https://x.org\">link</a>"_s
                                      << u"<a href=\"https://x.org\">Verweis</a>"_s << German << QString();
    QTest::newRow("tags: a word in brackets") << u"tags"_s << u"<none>"_s << u"<keine>"_s << German << QString();
    QTest::newRow("accelerators: a second mark") << u"accelerators"_s << u"A_uto Indentation"_s << u"S_am _uvlačenje"_s
                                                 << German << u"marks 2 letters with \"_\""_s;
    QTest::newRow("accelerators: on another letter") << u"accelerators"_s << u"&Open"_s << u"Ö&ffnen"_s << German << QString();
    QTest::newRow("accelerators: after the text") << u"accelerators"_s << u"_Open"_s << u"打开(_O)"_s << German << QString();
    QTest::newRow("accelerators: && and an entity") << u"accelerators"_s << u"&Save"_s << u"&Sichern &amp; Meier && Co"_s
                                                    << German << QString();
    QTest::newRow("accelerators: the reference marks two") << u"accelerators"_s << u"&Save &As"_s << u"&Speichern &unter"_s
                                                           << German << QString();
    QTest::newRow("accelerators: left out") << u"accelerators"_s << u"&Open"_s << u"Öffnen"_s << German << QString();
    QTest::newRow("accelerators: \"&\" in a link's query") << u"accelerators"_s << u"&Open http://x.org/?a=1&b=2"_s
                                                         << u"Ö&ffnen &jetzt http://x.org/?a=1&b=2"_s << German
                                                         << u"marks 2 letters with \"&\""_s;
    QTest::newRow("accelerators: underscores of a link") << u"accelerators"_s << u"'https://en.wikipedia.org/wiki/Proprietary_software'"_s
                                                         << u"'https://ru.wikipedia.org/wiki/Проприетарное_программное_обеспечение'"_s
                                                         << German << QString();
    QTest::newRow("tags: a link added") << u"tags"_s << u"Help"_s << u"<a href=\"x\">Hilfe</a>"_s << German
                                        << u"<a href=\"x\">"_s;
}

void TestValueChecks::checks()
{
    QFETCH(QString, check);
    QFETCH(QString, reference);
    QFETCH(QString, value);
    QFETCH(QString, language);
    QFETCH(QString, message);
    const QStringList messages = found(check, value, reference, language);
    if (message.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
    }
    // The master gets none of them: its own texts have their own checks.
    QVERIFY(found(check, value, reference, u"English (United States)"_s, true).isEmpty());
}

void TestValueChecks::numbersInWords_data()
{
    causeColumns();
    const QString n = u"numbers"_s;
    addCause("Italian feminine one", n, u"1 week"_s, u"una settimana"_s, u"Italian (Italy)"_s);
    addCause("German two", n, u"Retry in 2 minutes"_s, u"In zwei Minuten erneut"_s, German);
    addCause("German inflected one", n, u"Within 1 day"_s, u"Innerhalb eines Tages"_s, German);
    addCause("Russian accusative one", n, u"Keep for 1 week"_s, u"Хранить одну неделю"_s, u"Russian (Russia)"_s);
    addCause("French ordinal", n, u"The 1st time"_s, u"La première fois"_s, French);
    addCause("CJK numeral", n, u"3 days left"_s, u"还剩三天"_s, u"Chinese (PRC)"_s);
    addCause("CJK ten", n, u"Step 10"_s, u"第十步"_s, u"Chinese (PRC)"_s);
    addCause("Japanese numeral", n, u"5 minutes"_s, u"五分"_s, u"Japanese (Japan)"_s);
    addCause("a word of another number", n, u"3 seconds"_s, u"zwei Sekunden"_s, German, u"warning"_s,
             u"the reference's 3 is not in the value"_s);
    addCause("a number word inside another word", n, u"Page 1"_s, u"Seite keine"_s, German, u"info"_s);
    addCause("a singular noun", n, u"1 year"_s, u"سنة"_s, u"Arabic (Egypt)"_s);
    addCause("a singular that ICU writes with the digit", n, u"1 Day"_s, u"יום"_s, u"Hebrew (Israel)"_s);
    addCause("a dual noun", n, u"Retry in 2 hours"_s, u"נסה שוב בעוד שעתיים"_s, u"Hebrew (Israel)"_s);
    addCause("a singular ICU does not give", n, u"1 line"_s, u"שורה"_s, u"Hebrew (Israel)"_s, u"info"_s,
             u"singular or dual"_s);
    addCause("Korean's own numbers with a particle", n, u"Takes 1 argument"_s, u"하나의 인자가 필요합니다"_s,
             u"Korean (Korea)"_s);
    addCause("... and with a counter", n, u"At least 2 arguments"_s, u"최소 두개 인자"_s, u"Korean (Korea)"_s);
    addCause("a digit of another script after a backslash", n, u"From π∕2 (90°)"_s, u"من ط\\٢ (٩٠°)"_s,
             u"Arabic (Egypt)"_s);
    addCause("... whose backslash the placeholders check reports", u"placeholders"_s, u"From π∕2 (90°)"_s,
             u"من ط\\٢ (٩٠°)"_s, u"Arabic (Egypt)"_s, u"error"_s, u"\\٢"_s);
    addCause("a digit changed", n, u"Retry in 30 seconds"_s, u"Riprova tra 3 secondi"_s, u"Italian (Italy)"_s,
             u"warning"_s, u"the reference's 30 is changed to 3"_s);
    addCause("a digit dropped", n, u"Keep 5 copies"_s, u"Kopien behalten"_s, German, u"warning"_s,
             u"the reference's 5 is not in the value"_s);
    addCause("a decimal is no word", n, u"1.5 MB"_s, u"eins MB"_s, German, u"warning"_s, u"1.5"_s);
    addCause("a word made from the number's", n, u"Base-10 Exponential"_s, u"Dešimtainė eksponentė"_s,
             u"Lithuanian (Lithuania)"_s);
    addCause("a compound that begins with it", n, u"Base-2 Exponential"_s, u"Kaksikantainen eksponentti"_s,
             u"Finnish (Finland)"_s);
    addCause("the same digits grouped otherwise", n, u"Undefined outside [-1, 1]"_s, u"在 [-1,1] 范围之外无意义"_s,
             u"Chinese (PRC)"_s);
    addCause("a compound said by a word", n, u"Base-10 Exponential"_s, u"십진 지수"_s, u"Korean (Korea)"_s, u"info"_s,
             u"a word of the language"_s);
    addCause("a week for seven days", n, u"Up to 7 days"_s, u"Bis zu einer Woche"_s, German);
    addCause("... in an inflected form", n, u"Up to 7 days"_s, u"seuraavan viikon ajalle"_s, u"Finnish (Finland)"_s);
    addCause("... with a prefix written on", n, u"Up to 7 days"_s, u"עד לשבוע ימים"_s, u"Hebrew (Israel)"_s);
    addCause("... inside a longer word", n, u"Up to 7 days"_s, u"週間天気予報"_s, u"Japanese (Japan)"_s);
    addCause("half an hour", n, u"30 minutes"_s, u"חצי שעה"_s, u"Hebrew (Israel)"_s);
    addCause("days said without the week", n, u"Up to 7 days"_s, u"de kommende dagene"_s,
             u"Norwegian (Bokmal, Norway)"_s, u"info"_s, u"a word of the language"_s);
    addCause("a week for eight days", n, u"Up to 8 days"_s, u"Bis zu einer Woche"_s, German, u"warning"_s);
    addCause("a span that is no round one", n, u"Up to 9 days"_s, u"Bis zu einer Woche"_s, German, u"warning"_s,
             u"the reference's 9 is not in the value"_s);
    addCause("a word made from it beside another digit", n, u"Base 2"_s, u"Zweierbasis 10"_s, German, u"warning"_s,
             u"the reference's 2 is changed to 10"_s);
    addCause("a number with its percent sign before it", n, u"Allow zoom greater than 100% initially"_s,
             u"Başlangıçta %100’den daha çok yakınlaştırmaya izin ver"_s, u"Turkish (Turkey)"_s);
    addCause("a date in the language's order", n, u"22 January 2016 or 1/22/2016"_s,
             u"22. leden 2016 nebo 22.1.2016"_s, u"Czech (Czech Republic)"_s);
    addCause("... with its zeros", n, u"22 January 2016 or 1/22/2016"_s, u"22 stycznia 2016 lub 22.01.2016"_s,
             u"Polish (Poland)"_s);
    addCause("... year first", n, u"Since 1/22/2016"_s, u"自 2016-01-22"_s, u"Chinese (PRC)"_s);
    addCause("a date that reads either way", n, u"01/11/2009"_s, u"01.11.2009"_s, u"Russian (Russia)"_s);
    addCause("a date that reads as none", n, u"22 January 2016 or 1/22/2016"_s, u"22 января 2016 или 01.22.2016"_s,
             u"Russian (Russia)"_s, u"warning"_s, u"changed to 01.22.2016"_s);
    addCause("a time with the language's separator", n, u"today at 00:00 PM"_s, u"sot në 0.00"_s, u"Albanian (Albania)"_s);
    addCause("... or an \"h\"", n, u"Starts at 3:45"_s, u"Commence à 3h45"_s, French);
    addCause("... with its seconds", n, u"01/11/2009 17:52:00"_s, u"01.11.2009 17.52.00"_s,
             u"Norwegian (Bokmal, Norway)"_s);
    addCause("... another hour", n, u"01/11/2009 17:52:00"_s, u"1.11.2009 7∶52∶00"_s, u"Czech (Czech Republic)"_s,
             u"warning"_s, u"the reference's 17 is changed to 7"_s);
    addCause("a year of the Persian calendar", n, u"It started in 1998."_s, u"در ۱۳۷۷ آغاز شد."_s, u"Persian (Iran)"_s);
    addCause("... which begins in spring", n, u"It started in 1998."_s, u"در ۱۳۷۶ آغاز شد."_s, u"Persian (Iran)"_s);
    addCause("... not two years off", n, u"It started in 1998."_s, u"در ۱۳۷۵ آغاز شد."_s, u"Persian (Iran)"_s,
             u"warning"_s, u"changed"_s);
    addCause("a character's reference", n, u"the visitors&#x2019; reviews"_s, u"die Bewertungen"_s, German);
    addCause("digits inside a word", n, u"Keyboard;a11y;Zoom;"_s, u"Tastatur;Zoom;"_s, German);
    addCause("... another minute", n, u"today at 00:00 PM"_s, u"sot në 0.30"_s, u"Albanian (Albania)"_s, u"warning"_s,
             u"changed to 0.30"_s);
    addCause("years of the Buddhist era", n, u"22 January 2016 or 1/22/2016"_s, u"22 มกราคม 2559 หรือ 22/1/2559"_s,
             u"Thai (Thailand)"_s);
    addCause("... a year later", n, u"Since 2016"_s, u"ตั้งแต่ 2560"_s, u"Thai (Thailand)"_s, u"warning"_s, u"changed"_s);
    addCause("Korean's own day counts", n, u"3 Days"_s, u"사흘"_s, u"Korean (Korea)"_s);
    addCause("another day", n, u"Since 1/22/2016"_s, u"Seit 23.1.2016"_s, German, u"warning"_s, u"changed"_s);
    addCause("digits grouped into another number", n, u"Pages 1, 2"_s, u"Seiten 1,3"_s, German, u"warning"_s,
             u"changed"_s);
    addCause("Azeri's dotted capital I", n, u"Switch to tab 2"_s, u"İkinci səkməyə keç"_s, u"Azeri (Azerbaijan, Latin)"_s);
    addCause("an accelerator inside the number", n, u"Unicode (UTF-_32 BE)"_s, u"萬國碼 (UTF-3_2BE)"_s,
             u"Chinese (Taiwan)"_s);
    addCause("... another number with one", n, u"Unicode (UTF-_32 BE)"_s, u"萬國碼 (UTF-1_6BE)"_s, u"Chinese (Taiwan)"_s,
             u"warning"_s, u"changed to 16"_s);
    addCause("a number alone is the language's setting", n, u"7"_s, u"8"_s, u"Icelandic (Iceland)"_s, u"info"_s,
             u"a setting"_s);
    addCause("... but not inside a text", n, u"Width: 7"_s, u"Breidd: 8"_s, u"Icelandic (Iceland)"_s, u"warning"_s,
             u"changed to 8 in the value"_s);
}

void TestValueChecks::urlsEndAtMarkup_data()
{
    causeColumns();
    const QString u = u"urls"_s;
    addCause("bbcode", u, u"[url=http://example.com/]This is a link[/url]"_s,
             u"[url=http://example.com/]Ceci est un lien[/url]"_s, French);
    addCause("bbcode, the URL changed", u, u"[url=http://x.com/]Link[/url]"_s, u"[url=http://x.org/]Lien[/url]"_s,
             French, u"warning"_s, u"http://x.com/ is"_s);
    addCause("a tag after it", u, u"<a href=\"https://x.org/a\">x</a>"_s, u"<a href='https://x.org/a'>y</a>"_s, German);
    addCause("in brackets", u, u"See [https://x.org/help] now"_s, u"Siehe [https://x.org/help]"_s, German);
    addCause("a dropped link is the urls check's", u, u"Read <a href=\"https://x.org\">the guide</a>."_s,
             u"Lesen Sie die Anleitung."_s, German, u"warning"_s, u"https://x.org"_s);
    addCause("... and not the tags check's too", u"tags"_s, u"Read <a href=\"https://x.org\">the guide</a>."_s,
             u"Lesen Sie die Anleitung."_s, German);
    addCause("the same address over https", u, u"See <a href=\"http://support.x.com\">x</a>."_s,
             u"Siehe <a href=\"https://support.x.com\">x</a>."_s, German);
    addCause("the maker's site for the language", u, u"On the <a href=\"http://support.epson.com\">Epson site</a>."_s,
             u"Na <a href=\"http://www.epson.sk/sk/support\">stránke Epson</a>."_s, u"Slovak (Slovakia)"_s);
    addCause("... under a country's second level", u, u"See http://support.epson.com now"_s,
             u"See http://www.epson.co.uk/support now"_s, u"English (United Kingdom)"_s);
    addCause("... and its <a> is no tags finding", u"tags"_s, u"On the <a href=\"http://support.epson.com\">site</a>."_s,
             u"Na <a href=\"http://www.epson.sk/sk/support\">stránke</a>."_s, u"Slovak (Slovakia)"_s);
    addCause("... and not another maker's", u, u"On http://support.epson.com now"_s,
             u"Na http://support.epsom.com teraz"_s, u"Slovak (Slovakia)"_s, u"warning"_s, u"epson.com is"_s);
    addCause("an example address of the language's own", u, u"Use http://example.com, not http://example.com/index.html"_s,
             u"Notaðu http://vefur.is, ekki http://dæmi.is/index.html"_s, u"Icelandic (Iceland)"_s);
    addCause("the same site, another page", u, u"See http://x.org/help now"_s, u"Siehe http://x.org/hilfe"_s, German,
             u"warning"_s, u"http://x.org/help is"_s);
    addCause("the page in the language's folder", u, u"See https://docs.x.org/en-US/quick-docs/mok/ now"_s,
             u"Zie https://docs.x.org/nl/quick-docs/mok/"_s, u"Dutch (Netherlands)"_s);
    addCause("... not another page there", u, u"See https://docs.x.org/en-US/quick-docs/mok/ now"_s,
             u"Zie https://docs.x.org/nl/quick-docs/other/"_s, u"Dutch (Netherlands)"_s, u"warning"_s, u"/en-US/"_s);
    addCause("an example in the language's word", u, u"It should look like https://www.example.com/search?q=%s"_s,
             u"Debe ser de la forma https://www.ejemplo.com/search?q=%s"_s, u"Spanish (Spain)"_s);
    addCause("... not another site's name", u, u"Search with https://www.bing.com/search?q=%s"_s,
             u"Buscar con https://www.ejemplo.com/search?q=%s"_s, u"Spanish (Spain)"_s, u"warning"_s, u"bing.com"_s);
    addCause("an example's e-mail address in the language's words", u,
             u"An e-mail address (clicktofocus@janedoe.example.com)"_s,
             u"Een e-mailadres (focusklik@jansmits.voorbeeld.nl)"_s, u"Dutch (Netherlands)"_s);
    addCause("... not a real one", u, u"Write to help@gnome.org"_s, u"Schrijf naar hulp@gnome.nl"_s,
             u"Dutch (Netherlands)"_s, u"warning"_s, u"help@gnome.org"_s);
    addCause("a backtick ends a link", u, u"Consider running `nautilus admin:///` instead."_s,
             u"Vurder å kjøre «nautilus admin:///» i stedet"_s, u"Norwegian (Bokmal, Norway)"_s);
    addCause("a link dropped with a <b>", u"tags"_s, u"<b>Read</b> <a href=\"https://x.org\">this</a>"_s,
             u"Lesen Sie dies"_s, German, u"error"_s, u"<b>: the reference has it once"_s);
}

void TestValueChecks::tagsAlike_data()
{
    causeColumns();
    const QString t = u"tags"_s;
    addCause("Thai has no italics", t, u"<i>Important</i> note"_s, u"<b>สำคัญ</b> หมายเหตุ"_s, u"Thai (Thailand)"_s);
    addCause("Japanese has no italics", t, u"<em>Note</em>"_s, u"<u>注意</u>"_s, u"Japanese (Japan)"_s);
    addCause("Chinese strong for em", t, u"<em>Note</em>"_s, u"<strong>注意</strong>"_s, u"Chinese (PRC)"_s);
    addCause("words in brackets", t, u"<Unknown Action>"_s, u"<Ukjend handling>"_s, u"Norwegian (Nynorsk, Norway)"_s);
    addCause("... an HTML tag's bare attribute", t, u"<td nowrap>Name</td>"_s, u"Name"_s, German, u"error"_s,
             u"<td nowrap>"_s);
    addCause("German has italics", t, u"<i>Note</i>"_s, u"<b>Hinweis</b>"_s, German, u"error"_s, u"<i>"_s);
    addCause("Hebrew leaves its emphasis out", t, u"<i>Very Carefully:</i> Select this only if sure"_s,
             u"בזהירות רבה: יש לבחור זאת רק אם בטוח"_s, u"Hebrew (Israel)"_s, u"info"_s, u"no italics"_s);
    addCause("... but not one of two tags", t, u"<i>Very Carefully:</i> Select this"_s, u"<i>בזהירות רבה: יש לבחור זאת"_s,
             u"Hebrew (Israel)"_s, u"error"_s, u"</i>"_s);
    addCause("... nor bold left out", t, u"<b>Tip</b>: Erase it"_s, u"消去してください"_s, u"Japanese (Japan)"_s,
             u"error"_s, u"<b>"_s);
    addCause("German leaves its emphasis out", t, u"<i>Note:</i> Select this"_s, u"Hinweis: Das wählen"_s, German,
             u"error"_s, u"<i>"_s);
    addCause("swapped emphasis still nests", t, u"<i>Note</i>"_s, u"<b>注意</u>"_s, u"Chinese (PRC)"_s, u"error"_s,
             u"not well nested"_s);
    addCause("<br/> and <br />", t, u"Line<br/>two"_s, u"Zeile<br />zwei"_s, German);
    addCause("<br> and <BR/>", t, u"Line<br>two"_s, u"Zeile<BR/>zwei"_s, German);
    addCause("emphasis added", t, u"Save the file now"_s, u"Datei <b>jetzt</b> speichern"_s, German);
    addCause("a size added", t, u"<b>Edited.</b>"_s, u"<big><b>Bearbeitet.</b></big>"_s, German);
    addCause("... left open", t, u"<b>Edited.</b>"_s, u"<big><b>Bearbeitet.</b>"_s, German, u"error"_s);
    addCause("emphasis added, left open", t, u"Save <i>now</i>"_s, u"<b>Jetzt <i>speichern</i>"_s, German,
             u"error"_s, u"<b>"_s);
    addCause("a broken tag", t, u"<em>Yes</em>"_s, u"<emSi</em>"_s, u"Italian (Italy)"_s, u"error"_s,
             u"broken tag \"<emSi\""_s);
    addCause("a closing tag cut short", t, u"<b>Bold</b> text"_s, u"<b>Fett</b Text"_s, German, u"error"_s,
             u"broken tag \"</b Text\""_s);
    addCause("attributes quoted otherwise", t, u"<a href=\"https://x.org\">x</a>"_s,
             u"<a href='https://x.org'>y</a>"_s, u"Bulgarian (Bulgaria)"_s);
    addCause("... the same attribute, another value", t, u"<span size=\"large\">x</span>"_s,
             u"<span size='small'>y</span>"_s, u"Bulgarian (Bulgaria)"_s, u"error"_s, u"<span size=\"large\">"_s);
    addCause("attributes with other blanks", t, u"<font color=\"red\">x</font>"_s, u"<font  color=\"red\">y</font>"_s,
             German);
    addCause("a link's title translated", t, u"<a href=\"help:x\" title=\"Help for templates\">More…</a>"_s,
             u"<a href=\"help:x\" title=\"Pomoć za predloške\">Više…</a>"_s, u"Croatian (Croatia)"_s);
    addCause("... or left out", t, u"<a href=\"help:x\" title=\"Help for templates\">More…</a>"_s,
             u"<a href=\"help:x\">Više…</a>"_s, u"Croatian (Croatia)"_s, u"error"_s, u"title="_s);
}

void TestValueChecks::endMarksOfEachLanguage_data()
{
    causeColumns();
    const QString e = u"end-punctuation"_s;
    addCause("Thai takes no full stop", e, u"Saved."_s, u"บันทึกแล้ว"_s, u"Thai (Thailand)"_s);
    addCause("Lao takes no full stop", e, u"Saved."_s, u"ບັນທຶກແລ້ວ"_s, u"Lao"_s);
    addCause("Khmer full stop", e, u"Saved."_s, u"បានរក្សាទុក។"_s, u"Khmer"_s);
    addCause("Thai without a question mark", e, u"Delete?"_s, u"ลบไหม"_s, u"Thai (Thailand)"_s, u"info"_s);
    addCause("Thai colon lost", e, u"Name:"_s, u"ชื่อ"_s, u"Thai (Thailand)"_s, u"info"_s);
    addCause("Chinese full stop", e, u"Saved."_s, u"已保存。"_s, u"Chinese (PRC)"_s);
    addCause("Japanese question mark", e, u"Continue?"_s, u"続行しますか？"_s, u"Japanese (Japan)"_s);
    addCause("Arabic question mark", e, u"Save?"_s, u"حفظ؟"_s, u"Arabic (Egypt)"_s);
    addCause("Urdu full stop", e, u"Saved."_s, u"محفوظ ہو گیا۔"_s, u"Urdu (India)"_s);
    addCause("Greek question mark", e, u"Save?"_s, u"Αποθήκευση;"_s, u"Greek (Greece)"_s);
    addCause("Devanagari danda", e, u"Saved."_s, u"सहेजा गया।"_s, u"Hindi"_s);
    addCause("Armenian full stop", e, u"Saved."_s, u"Պահպանված է։"_s, u"Armenian"_s);
    addCause("Armenian colon for a stop", e, u"Saved."_s, u"Պահպանված է:"_s, u"Armenian"_s);
    addCause("Armenian question over the word", e, u"Delete?"_s, u"Ջնջե՞լ"_s, u"Armenian"_s);
    addCause("a full stop added to a label", e, u"Save file"_s, u"Datei speichern."_s, German, u"info"_s);
    addCause("... to a statement of three words", e, u"No Results Found"_s, u"Ni najdenih zadetkov."_s,
             u"Slovenian (Slovenia)"_s);
    addCause("an abbreviation's full stop", e, u"5 m"_s, u"5 dk."_s, u"Turkish (Turkey)"_s);
    addCause("a Thai abbreviation", e, u"%s h"_s, u"%s ชม."_s, u"Thai (Thailand)"_s);
    addCause("an abbreviation after a thin space", e, u"%s h"_s, u"%s\u2009godz."_s, u"Polish (Poland)"_s);
    addCause("a sentence closed by the language", e, u"Timer countdown finished"_s, u"Odštevanje je bilo končano."_s,
             u"Slovenian (Slovenia)"_s);
    addCause("the English's own last character", e, u"Maps;"_s, u"Χάρτες;Maps;"_s, u"Greek (Greece)"_s);
    addCause("an accelerator after the mark", e, u"_Set up account…"_s, u"アカウントの設定…(_S)"_s, u"Japanese (Japan)"_s);
    addCause("an accelerator, the mark lost", e, u"_Set up account…"_s, u"アカウントの設定(_S)"_s, u"Japanese (Japan)"_s,
             u"warning"_s);
    addCause("a colon lost", e, u"Name:"_s, u"Name"_s, German, u"warning"_s);
    addCause("a colon on a label that runs into its field", e, u"Leave By"_s, u"Irten:"_s, u"Basque (Basque)"_s);
    addCause("... or into a choice", e, u"Group data as"_s, u"Elkartu datuak honela:"_s, u"Basque (Basque)"_s);
    addCause("... or into what the program appends", e, u"IM account password for "_s,
             u"Kiirsuhtluskonto parool: "_s, u"Estonian (Estonia)"_s);
    addCause("a colon on a label that does not", e, u"Leave"_s, u"Irten:"_s, u"Basque (Basque)"_s, u"warning"_s);
    addCause("an exclamation added", e, u"Done"_s, u"Fertig!"_s, German, u"warning"_s);
    addCause("a list's last item abbreviated", e, u"week,weeks"_s, u"tydzień,tygodnie,tydz."_s, u"Polish (Poland)"_s);
    addCause("a question the English leaves unmarked", e, u"Is the window fullscreen"_s, u"Je okno na celé obrazovce?"_s,
             u"Czech (Czech Republic)"_s);
    addCause("a \"Whether\" asked", e, u"Whether the status bar should be visible."_s,
             u"Soll die Statusleiste sichtbar sein?"_s, German);
    addCause("a mark of direction after the colon", e, u"Status:"_s, u"מצב:\u200f"_s, u"Hebrew (Israel)"_s);
    addCause("a question asked where the English states", e, u"Create topic “%s”"_s, u"Kas luua teema „%s“?"_s,
             u"Estonian (Estonia)"_s);
    addCause("... but a question's mark changed", e, u"Is it full?"_s, u"Czy jest pełny."_s, u"Polish (Poland)"_s,
             u"warning"_s);
    addCause("a name's own mark", e, u"Yahoo! Messenger"_s, u"Messenger von Yahoo!"_s, German);
    addCause("an emoji after the mark", e, u"Their birthday is today! \U0001F389"_s, u"Bursdagen er i dag!"_s,
             u"Norwegian (Bokmal, Norway)"_s);
    addCause("an emoji after a mark lost", e, u"Today? \U0001F389"_s, u"I dag \U0001F389"_s,
             u"Norwegian (Bokmal, Norway)"_s, u"warning"_s, u"\"?\""_s);
    addCause("a Chinese phrase without the stop", e, u"Current clock panel."_s, u"目前的時鐘面板"_s,
             u"Chinese (Taiwan)"_s);
    addCause("a Chinese phrase with an aside in brackets", e, u"The width of the paper (or 0 for automatic)."_s,
             u"纸张的宽度（以 0.1mm 计，0 代表自动检查纸张）"_s, u"Chinese (PRC)"_s);
    addCause("a Chinese sentence with an aside", e, u"Saved, and sent (twice)."_s, u"已保存，并已发送（两次）"_s,
             u"Chinese (PRC)"_s, u"warning"_s);
    addCause("an ellipsis the translation adds", e, u"Add to Playlist"_s, u"Gehitu erreprodukzio-zerrendari…"_s,
             u"Basque (Basque)"_s);
    addCause("the mark before an aside that closes the value", e, u"Drivers are on the website (HP bought it)."_s,
             u"I driver sono sul sito web. (HP l'ha acquisito)"_s, u"Italian (Italy)"_s);
    addCause("... not when the aside is the sentence's own", e, u"Drivers are on the website (HP bought it)."_s,
             u"I driver sono sul sito web (HP l'ha acquisito)"_s, u"Italian (Italy)"_s, u"warning"_s);
    addCause("an ellipsis lost", e, u"Import Files…"_s, u"Import plików"_s, u"Polish (Poland)"_s, u"warning"_s);
    addCause("a separator written the language's way", e, u":"_s, u"∶"_s, u"Czech (Czech Republic)"_s);
    addCause("... or as a full stop", e, u":"_s, u"."_s, u"Latvian (Latvia)"_s);
    addCause("a CJK full stop on an English sentence", e, u"Unable to initialize GtkClutter"_s,
             u"無法初始化 GtkClutter。"_s, u"Chinese (Hong Kong SAR, PRC)"_s);
    addCause("... and on a short label", e, u"New Timer"_s, u"新增計時器。"_s, u"Chinese (Taiwan)"_s, u"info"_s);
    addCause("a calm full stop for an exclamation", e, u"Drivers installed successfully!"_s,
             u"Zainstalowano sterowniki."_s, u"Polish (Poland)"_s);
    addCause("an exclamation said with no mark", e, u"Drivers installed successfully!"_s, u"Zainstalowano sterowniki"_s,
             u"Polish (Poland)"_s, u"info"_s);
    addCause("... but not with a question mark", e, u"Drivers installed successfully!"_s, u"Zainstalowano sterowniki?"_s,
             u"Polish (Poland)"_s, u"warning"_s);
    addCause("a Chinese sentence without the stop", e, u"Saved, and sent."_s, u"已保存，并已发送"_s, u"Chinese (PRC)"_s,
             u"warning"_s);
    addCause("a Korean phrase without the stop", e, u"Current clock panel."_s, u"현재 시계 패널"_s,
             u"Korean (Korea)"_s, u"warning"_s);
    addCause("a danda outside Devanagari", e, u"Saved."_s, u"Gespeichert।"_s, German, u"warning"_s);
    addCause("the mark before a tab the placeholders check reports", e, u"Save it."_s, u"Speichern.\\t"_s, German);
    addCause("a mark lost before a line break", e, u"Only one window.\\n"_s, u"Nur ein Fenster\\n"_s, German,
             u"warning"_s, u"\".\""_s);
}

void TestValueChecks::wordsSaidTwice_data()
{
    causeColumns();
    const QString r = u"repeated-word"_s;
    addCause("Vietnamese on purpose", r, u"Always ask"_s, u"Luôn luôn hỏi"_s, u"Vietnamese"_s, u"info"_s,
             u"which the language may mean"_s);
    addCause("Oriya's \"various\"", r, u"expect different terminal behavior"_s, u"ଭିନ୍ନ ଭିନ୍ନ ଟର୍ମିନାଲ"_s,
             u"Oriya (India)"_s, u"info"_s);
    addCause("Indonesian plural", r, u"Children"_s, u"anak anak"_s, u"Indonesian (Indonesia)"_s, u"info"_s);
    addCause("Persian onomatopoeia", r, u"Tingling"_s, u"سوزن سوزن"_s, u"Persian (Iran)"_s, u"info"_s);
    addCause("letters spelled out", r, u"QQ account"_s, u"حساب كيو كيو"_s, u"Arabic (Egypt)"_s);
    addCause("letters of a longer name", r, u"Use SSL"_s, u"استخدم إس إس إل"_s, u"Arabic (Egypt)"_s);
    addCause("... beside a word said twice", r, u"HTTP Key Server"_s, u"Servidors Servidors de claus HTTP"_s,
             u"Catalan (Catalan)"_s, u"warning"_s, u"\"Servidors\""_s);
    addCause("... or the name said twice", r, u"The SSH command failed."_s, u"SSH SSH 指令失敗。"_s,
             u"Chinese (Taiwan)"_s, u"info"_s);
    addCause("German die die", r, u"The ones that"_s, u"die die"_s, German);
    addCause("Albanian's linking article", r, u"for the data type"_s, u"për llojin e të të dhënave"_s,
             u"Albanian (Albania)"_s);
    addCause("\"if\" before the reflexive pronoun", r, u"Whether the wheel should be used"_s,
             u"Indica se se deu utilizar la rodeta"_s, u"Occitan (France)"_s);
    addCause("German Sie sie", r, u"Choose how you open them"_s, u"Wählen Sie, wie Sie sie öffnen"_s, German);
    addCause("the English joins its repeat", r, u"Beep-Beep"_s, u"Piep piep"_s, German);
    addCause("German sie sie", r, u"Open it"_s, u"Öffnen Sie sie sie"_s, German, u"warning"_s, u"\"sie\""_s);
    addCause("the reference's symbol beside a word", r, u"Undefined for values i and -i"_s,
             u"Nije definisan za vrednosti i i -i"_s, u"Serbian (Serbia, Latin)"_s, u"info"_s, u"one may be the reference's"_s);
    addCause("a capital word is no name", r, u"Open Oo"_s, u"Öffnen Datei datei"_s, German, u"warning"_s);
}

void TestValueChecks::placeholderFaultsNamed_data()
{
    causeColumns();
    const QString p = u"placeholders"_s;
    addCause("an escaped quote written plain", p, u"Can\\'t open"_s, u"Impossibile aprire l'editor"_s,
             u"Italian (Italy)"_s, u"warning"_s, u"a quote written with and without a backslash"_s);
    addCause("a plain quote escaped", p, u"Open the editor's file"_s, u"Apri il file dell\\'editor"_s,
             u"Italian (Italy)"_s, u"warning"_s, u"a quote written with and without a backslash"_s);
    addCause("a double quote escaped", p, u"Open 'file'"_s, u"Öffnen \\\"Datei\\\""_s, German, u"error"_s, u"\\\""_s);
    addCause("a doubled escape shows", p, u"Open the editor\\'s file"_s, u"Apri il file nell\\\\'editor"_s,
             u"Italian (Italy)"_s, u"error"_s, u"a doubled backslash before a quote shows a backslash"_s);
    addCause("a quote lost with its escape", p, u"Can\\'t open"_s, u"Impossibile aprire"_s, u"Italian (Italy)"_s,
             u"error"_s, u"\\': the reference has it once, the value never"_s);
    addCause("transposed", p, u"Retry in %d seconds"_s, u"Réessayer dans d% secondes"_s, French, u"error"_s,
             u"%d is written \"d%\", transposed"_s);
    addCause("a percent sign after a word", p, u"%d done"_s, u"100% fertig"_s, German, u"error"_s,
             u"%d: the reference has it once, the value never"_s);
    const QString prose = u"The backup copies every file of the product to the folder you choose.\\nIt may take "
                          u"several minutes.\\nDo not close the window meanwhile."_s;
    addCause("long prose broken elsewhere", p, prose,
             u"Die Sicherung kopiert jede Datei des Produkts in den gewählten Ordner. Das kann einige Minuten "
             u"dauern.\\nSchließen Sie das Fenster währenddessen nicht."_s,
             German, u"warning"_s, u"long prose"_s);
    addCause("long prose without any break", p, prose,
             u"Die Sicherung kopiert jede Datei des Produkts in den gewählten Ordner. Das kann einige Minuten "
             u"dauern. Schließen Sie das Fenster währenddessen nicht."_s,
             German, u"error"_s, u"\\n: the reference has it twice, the value never"_s);
    addCause("a short text's break", p, u"Saved.\\nClose?"_s, u"Gespeichert.\\n\\nSchließen?"_s, German,
             u"error"_s, u"\\n: the reference has it once, the value twice"_s);
    const QString wrapped = u"Routes are provided by third-party\\nservices, which the product cannot check.\\n"
                            u"Names and brands are the\\nmarks of their owners."_s;
    addCause("hand-wrapped prose wrapped again", p, wrapped,
             u"Die Routen liefern Dienste Dritter,\\ndie das Produkt nicht prüfen kann.\\nNamen und Marken gehören "
             u"ihren Inhabern."_s,
             German, QString());
    addCause("hand-wrapped prose given a paragraph", p, wrapped,
             u"Die Routen liefern Dienste Dritter,\\ndie das Produkt nicht prüfen kann.\\n\\nNamen und Marken\\ngehören "
             u"ihren Inhabern."_s,
             German, u"warning"_s, u"long prose"_s);
    addCause("a date in the language's order", p, u"%b %e"_s, u"%-d. %B"_s, u"Czech (Czech Republic)"_s);
    addCause("a date in the language's numerals", p, u"%b %e"_s, u"%Oe %B"_s, u"Persian (Iran)"_s);
    addCause("a clock of twenty-four hours", p, u"%l:%M %p"_s, u"%H:%M"_s, German);
    addCause("... with its seconds", p, u"%b %e %Y %l:%M %p"_s, u"%e. %b, %Y., %H.%M.%S"_s, u"Latvian (Latvia)"_s);
    addCause("a printf precision named whole", p, u"%0.2f frames per second"_s, u"תמונית אחת לשנייה"_s,
             u"Hebrew (Israel)"_s, u"error"_s, u"%0 (of \"%0.2f\"): the reference has it once"_s);
    addCause("... a width too", p, u"%-10s %d"_s, u"%d"_s, German, u"error"_s,
             u"%- (of \"%-10s\"): the reference has it once"_s);
    addCause("... but not a blank after the sign", p, u"Save %s now"_s, u"Jetzt % s speichern"_s, German, u"error"_s,
             u"% : the reference has it never"_s);
    addCause("an hour with a letter after it", p, u"%l∶%M %p"_s, u"%lu%M %p"_s, u"Dutch (Netherlands)"_s);
    addCause("... but printf's long in a count", p, u"%ld files"_s, u"%lu Dateien"_s, German, u"error"_s, u"%lu"_s);
    addCause("the hour of twelve in the day's place", p, u"%B %d, %l∶%M %p"_s, u"%Id %B, %Ol∶%OM %p"_s,
             u"Persian (Iran)"_s, u"error"_s);
    addCause("a date that loses its day", p, u"%b %e"_s, u"%B"_s, German, u"error"_s, u"%e"_s);
    addCause("a time that loses its minutes", p, u"%M:%S"_s, u"%S s"_s, German, u"error"_s, u"%M"_s);
    addCause("twelve hours without their half of the day", p, u"%l:%M %p"_s, u"%l:%M"_s, u"Icelandic (Iceland)"_s,
             u"error"_s, u"%p"_s);
    addCause("a date letter in another script", p, u"%b %e"_s, u"%\u0435 %b"_s, u"Bulgarian (Bulgaria)"_s, u"error"_s,
             u"%e"_s);
    addCause("placeholders with positions", p, u"Is %s from %s?"_s, u"来自 %2$s 的 %1$s 吗？"_s, u"Chinese (PRC)"_s);
    addCause("positions of other kinds", p, u"%s has %d"_s, u"%2$s hat %1$d"_s, German, u"error"_s, u"%1"_s);
    addCause("positions without their dollar", p, u"%s, %s"_s, u"%2s %1s"_s, u"Chinese (Taiwan)"_s, u"error"_s,
             u"%1"_s);
    addCause("positions beside a plain one", p, u"%s of %s"_s, u"%2$s: %s"_s, German, u"error"_s, u"%2"_s);
    addCause("a percent sign after the number", p, u"Allow zoom greater than 100% initially"_s,
             u"Povolit počáteční přiblížení větší než 100%"_s, u"Czech (Czech Republic)"_s);
    addCause("... before it", p, u"Allow zoom greater than 100% initially"_s,
             u"Başlangıçta %100’den daha çok yakınlaştırmaya izin ver"_s, u"Turkish (Turkey)"_s);
    addCause("... as the language's own sign", p, u"%d%%"_s, u"%d٪"_s, u"Arabic (Egypt)"_s);
    addCause("... before a placeholder", p, u"%i × %i pixel  %s    %i%%"_s, u"%i × %i pixel  %s    %% %i"_s,
             u"Basque (Basque)"_s);
    addCause("a label's percent sign", p, u"Width of process “CPU %” column"_s, u"Anchura de la columna «% de CPU»"_s,
             u"Spanish (Spain)"_s);
    addCause("... as the language quotes it", p, u"Show process “CPU %” column"_s, u"Prikaži stupac »CPU %«"_s,
             u"Croatian (Croatia)"_s);
    addCause("... in straight quotes", p, u"Width of process 'CPU %' column"_s, u"Breidd på kolonna «CPU %»"_s,
             u"Norwegian (Nynorsk, Norway)"_s);
    addCause("... said by a word", p, u"Show process “CPU %” column"_s, u"显示进程“CPU 百分比”列"_s,
             u"Chinese (PRC)"_s, u"info"_s, u"percent sign"_s);
    addCause("... a placeholder for it", p, u"Show “CPU %” column"_s, u"Prikaži »CPU %s«"_s, u"Croatian (Croatia)"_s,
             u"error"_s, u"%s"_s);
    addCause("a placeholder broken by a blank", p, u"%s files"_s, u"% s Dateien"_s, German, u"error"_s);
    addCause("the grouping flag beside the digits flag", p, u"%'d files remaining"_s, u"%I'd پرونده مانده"_s,
             u"Persian (Iran)"_s);
    addCause("the grouping flag left out", p, u"%'d files remaining"_s, u"%d Dateien übrig"_s, German, u"error"_s);
    addCause("... said by the language's word", p, u"Allow zoom greater than 100% initially"_s,
             u"100 százaléknál nagyobb kezdeti nagyítás engedélyezése"_s, u"Hungarian (Hungary)"_s);
    addCause("... left out, where a word may say it", p, u"Allow zoom greater than 100% initially"_s,
             u"100 feletti kezdeti nagyítás engedélyezése"_s, u"Hungarian (Hungary)"_s, u"info"_s, u"percent sign"_s);
    addCause("a percent sign broken apart", p, u"%d%%"_s, u"%d% %"_s, u"Finnish (Finland)"_s, u"error"_s);
    addCause("glibc's digits flag on a long and a float", p, u"%lu seconds, %.1f (lens)"_s,
             u"%Ilu ثانیه، %I.1f (عدسة)"_s, u"Persian (Iran)"_s);
    addCause("a flag that changes nothing without a width", p, u"New Event on March %d"_s, u"3月%-d日の新規イベント"_s,
             u"Japanese (Japan)"_s);
    addCause("... and one with a width", p, u"New Event on March %d"_s, u"3月%-5d日"_s, u"Japanese (Japan)"_s,
             u"error"_s, u"%-"_s);
    addCause("the flag for the language's digits", p, u"Deleting %d contacts"_s, u"حذف کردن %Id آشنا"_s,
             u"Persian (Iran)"_s);
    addCause("... named no more beside a fault", p, u"%d / %d"_s, u"%Id \\ %Id"_s, u"Arabic (Egypt)"_s, u"error"_s,
             u"error: \\ : the reference has it never, the value once"_s);
    addCause("thousands grouped where the English does not", p, u"Move %d items to “%s”"_s,
             u"جابه‌جایی %'Id مورد به «%s»"_s, u"Persian (Iran)"_s);
    addCause("... not left ungrouped where it does", p, u"Compressing %'d file"_s, u"A compressar %d fichièr"_s,
             u"Occitan (France)"_s, u"error"_s);
    addCause("positions with the grouping flag", p, u"Duplicated %'d files in “%s”"_s, u"已为“%2$s”中的 %1$'d 个文件做好副本"_s,
             u"Chinese (PRC)"_s);
    addCause("... and without it", p, u"Duplicated %'d files in “%s”"_s, u"已为“%2$s”中的 %1$d 个文件做好副本"_s,
             u"Chinese (PRC)"_s, u"error"_s);
    addCause("positions with a width", p, u"%d:%02d of %d:%02d"_s, u"%3$d:%4$02d 之 %1$d:%2$02d"_s,
             u"Chinese (Taiwan)"_s);
    addCause("... another width", p, u"%d:%02d of %d:%02d"_s, u"%3$d:%4$2d 之 %1$d:%2$02d"_s, u"Chinese (Taiwan)"_s,
             u"error"_s);
    addCause("strftime's own digits", p, u"%d"_s, u"%Od"_s, u"Persian (Iran)"_s);
    addCause("... not another field", p, u"%-d %B"_s, u"%I-d %OB"_s, u"Persian (Iran)"_s, u"error"_s);
    addCause("a link's percent-encoded letters", p, u"'https://en.wikipedia.org/wiki/Proprietary_software'"_s,
             u"'https://sv.wikipedia.org/wiki/Propriet%C3%A4r_programvara'"_s, u"Swedish (Sweden)"_s);
    addCause("... not a placeholder of a link", p, u"See https://x.org/?q=%s"_s, u"Siehe https://x.org/?q=%C3%A4"_s,
             German, u"error"_s, u"%s"_s);
}

void TestValueChecks::labelledSourcePlaceholders_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<bool>("reported");
    QTest::newRow("each with its label") << u"(migrated %d, missing: %d, failed: %d)"_s << false;
    QTest::newRow("labels on lines") << u"Files: %d\\nFolders: %d"_s << false;
    QTest::newRow("one clause") << u"Copy %s to %s"_s << true;
    QTest::newRow("a bare part") << u"%d of %d"_s << true;
    QTest::newRow("the items of a list") << u"%s, %s and %s"_s << false;
    QTest::newRow("a verb before a list") << u"Keep %s or %s"_s << false;
    QTest::newRow("a list's items alone") << u"%s or %s"_s << false;
    QTest::newRow("a record's fields by a comma") << u"Size: %d, %d"_s << false;
    QTest::newRow("punctuation alone between") << u"%s–%s"_s << false;
    QTest::newRow("the program's name first") << u"%s: invalid mode [%s]\\n"_s << false;
    QTest::newRow("numbers with their units") << u"%s h %s min"_s << false;
    QTest::newRow("a time") << u"%s:%s hours"_s << false;
    QTest::newRow("a host and its port") << u"Cannot connect to %s:%d."_s << false;
    QTest::newRow("one to a sentence") << u"Set to %d places. Currently %d places."_s << false;
    QTest::newRow("one to a line") << u"%s\\nPosition accuracy: %s"_s << false;
    QTest::newRow("short words that are no units") << u"Copy %s to %s"_s << true;
    QTest::newRow("a bare part in a line") << u"%s version %s"_s << true;
    QTest::newRow("the fields of a record") << u"U+%s, %s: %s"_s << false;
    QTest::newRow("a name and its numbers") << u"%s %g — %g, default %g"_s << false;
    QTest::newRow("a name and its aside") << u"%s (%s only)"_s << false;
    QTest::newRow("two names by a blank") << u"Name: %s %s"_s << true;
    QTest::newRow("a width and its height") << u"%s x %s pixel"_s << false;
    QTest::newRow("... with their zoom") << u"%i × %i pixel  %s    %i%%"_s << false;
    QTest::newRow("a field joined by words") << u"Saving page %d out of %d"_s << true;
    QTest::newRow("the ends of a range") << u"Copyright © %u-%u – A. Name"_s << false;
    QTest::newRow("a range and its total") << u"Showing %i - %i of %i matches"_s << true;
    QTest::newRow("a range of hexadecimal numbers") << u"0x%lX - 0x%lX"_s << false;
    QTest::newRow("a range in words") << u"New Event from %s to %s"_s << false;
    QTest::newRow("a link's address and its text") << u"Under the license <a href=\"%s\">%s</a>."_s << false;
    QTest::newRow("... at the start") << u"From %s to %s"_s << false;
    QTest::newRow("the program's message as the last sentence") << u"Couldn’t load the “%s” interface. %s"_s
                                                                << false;
}

void TestValueChecks::labelledSourcePlaceholders()
{
    QFETCH(QString, english);
    QFETCH(bool, reported);
    int found = 0;
    for (const Finding &f : checkValue(u'"' + english + u'"', u'"' + english + u'"', 1, u"English (United States)"_s, true))
        found += f.check == u"source-placeholders" ? 1 : 0;
    QCOMPARE(found, reported ? 1 : 0);
}

void TestValueChecks::formsOfOneWording_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("forms");
    QTest::newRow("infinitive and imperative") << u"Reiniciar"_s << u"Reinicia"_s << true;
    QTest::newRow("singular and plural") << u"Sveglia"_s << u"Sveglie"_s << true;
    QTest::newRow("each word inflected") << u"Modyfikuj położenie"_s << u"Modyfikacja położenia"_s << true;
    QTest::newRow("beside a placeholder") << u"%s mins"_s << u"%s min"_s << true;
    QTest::newRow("a mark of text direction") << u"%s ו־%s"_s << u"\u200f%s ו־%s"_s << true;
    QTest::newRow("a mark of direction and another word") << u"%s ו־%s"_s << u"\u200f%s או %s"_s << false;
    QTest::newRow("a verbal noun and a verb") << u"Skanowanie pojedynczej strony"_s << u"Skanuje pojedynczą stronę"_s
                                              << true;
    QTest::newRow("two words") << u"Počisti"_s << u"Ponastavi"_s << false;
    QTest::newRow("two prepositions") << u"Dodaj u OpenStreetMap"_s << u"Dodaj na OpenStreetMap"_s << false;
    QTest::newRow("the first letter's case") << u"Hledat kontakty"_s << u"hledat kontakty"_s << true;
    QTest::newRow("one made longer") << u"重設"_s << u"重設計時器"_s << true;
    QTest::newRow("one made longer in front") << u"Cerca"_s << u"Ricerca"_s << true;
    QTest::newRow("vowel signs left out") << u"مُؤقِّت جديد"_s << u"مؤقِّت جديد"_s << true;
    QTest::newRow("... an alef's hamza too") << u"إن_س"_s << u"ان_سَ"_s << true;
    QTest::newRow("... but not an accelerator added") << u"أ_در ↶"_s << u"أدر ↶"_s << false;
    QTest::newRow("one inside the other") << u"Cerca"_s << u"Ricerca rapida"_s << false;
    QTest::newRow("a placeholder added") << u"%d Dateien gelöscht"_s << u"%d Dateien gelöscht %s"_s << false;
    QTest::newRow("a short stem") << u"Cofa"_s << u"Cofnięcie"_s << false;
    QTest::newRow("a Korean ending inside a syllable") << u"로그를 파일로 내보내기"_s << u"로그를 파일로 내보냅니다"_s << true;
    QTest::newRow("Korean particles and endings") << u"달력 관리"_s << u"달력을 관리합니다"_s << true;
    QTest::newRow("two Korean words") << u"달력 관리"_s << u"일정 관리"_s << false;
    QTest::newRow("words put inside") << u"Eine einzelne Seite einscannen"_s
                                      << u"Eine einzelne Seite vom Scanner einscannen"_s << true;
    QTest::newRow("a number put inside") << u"Seite einscannen"_s << u"Seite 2 einscannen"_s << false;
    QTest::newRow("an article put inside") << u"Cerca contactes"_s << u"Cerca els contactes"_s << false;
    QTest::newRow("a word put beside another") << u"Seite einscannen"_s << u"Seite nicht scannen"_s << false;
    QTest::newRow("another digit") << u"%d bit1"_s << u"%d bit2"_s << false;
    QTest::newRow("the accelerator on another letter") << u"_Pretraga otvorenih datoteka"_s
                                                       << u"P_retraga otvorenih datoteka"_s << true;
    QTest::newRow("... with an ampersand") << u"&Datei öffnen"_s << u"Datei ö&ffnen"_s << true;
    QTest::newRow("... in parentheses at the end") << u"設定(&S)"_s << u"設定(&T)"_s << true;
    QTest::newRow("an accelerator left out") << u"_Pretraga"_s << u"Pretraga"_s << false;
    QTest::newRow("... in Polish") << u"ścieżka do obiektu"_s << u"Ścieżka do obiektu"_s << true;
    QTest::newRow("a title's capitals") << u"Novo Temporizador"_s << u"Novo temporizador"_s << false;
    QTest::newRow("an ampersand of the text") << u"Tom && Jerry"_s << u"Tom &Jerry"_s << false;
}

void TestValueChecks::spansOfTime_data()
{
    using Unit = NumberWords::TimeUnit;
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<bool>("says");
    QTest::newRow("an Arabic dual") << u"ar-EG"_s << u"يومان"_s << qint64(2) << Unit::Day << true;
    QTest::newRow("a German singular") << u"de-DE"_s << u"Nach einer Stunde"_s << qint64(1) << Unit::Hour << true;
    QTest::newRow("a minute of sixty seconds") << u"de-DE"_s << u"Nach einer Minute"_s << qint64(60) << Unit::Second
                                               << true;
    QTest::newRow("a day of twenty-four hours") << u"fr-FR"_s << u"Un jour"_s << qint64(24) << Unit::Hour << true;
    QTest::newRow("half a year in Chinese") << u"zh-CN"_s << u"半年"_s << qint64(6) << Unit::Month << true;
    QTest::newRow("a year of twelve months") << u"it-IT"_s << u"Un anno"_s << qint64(12) << Unit::Month << true;
    QTest::newRow("the same unit is no larger one") << u"nb-NO"_s << u"de kommende dagene"_s << qint64(7) << Unit::Day
                                                    << false;
    QTest::newRow("eight days are no week") << u"de-DE"_s << u"Eine Woche"_s << qint64(8) << Unit::Day << false;
    QTest::newRow("a dual is no singular") << u"he-IL"_s << u"שעתיים"_s << qint64(1) << Unit::Hour << false;
    QTest::newRow("Korean's own word for one day") << u"ko-KR"_s << u"하루"_s << qint64(1) << Unit::Day << true;
    QTest::newRow("... is not two days") << u"ko-KR"_s << u"하루"_s << qint64(2) << Unit::Day << false;
    QTest::newRow("... nor one hour") << u"ko-KR"_s << u"하루"_s << qint64(1) << Unit::Hour << false;
    QTest::newRow("a year for twelve weeks") << u"de-DE"_s << u"Ein Jahr"_s << qint64(12) << Unit::Week << false;
}

void TestValueChecks::spansOfTime()
{
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(qint64, count);
    QFETCH(NumberWords::TimeUnit, unit);
    QFETCH(bool, says);
    QCOMPARE(NumberWords::forLanguage(tag).saysSpan(text, count, unit), says);
}

void TestValueChecks::wordsOfOneRoot()
{
    // The noun and the verb of one English word, each one word of one root.
    QVERIFY(Glossa::wordsOfOneRoot(u"Пошук"_s, u"Шукати"_s));
    QVERIFY(Glossa::wordsOfOneRoot(u"Vyhľadávanie"_s, u"Hľadať"_s));
    QVERIFY(Glossa::wordsOfOneRoot(u"Pretraga"_s, u"Potraži"_s));
    QVERIFY(Glossa::wordsOfOneRoot(u"Cofa"_s, u"Cofnięcie"_s));
    // Other words stay two translations.
    QVERIFY(!Glossa::wordsOfOneRoot(u"Reîncepe"_s, u"Pauză"_s));
    QVERIFY(!Glossa::wordsOfOneRoot(u"Počisti"_s, u"Ponastavi"_s));
    QVERIFY(!Glossa::wordsOfOneRoot(u"Etsi"_s, u"Haku"_s));
    QVERIFY(!Glossa::wordsOfOneRoot(u"Hledat kontakty"_s, u"Vyhledat kontakty"_s));
}

void TestValueChecks::formsOfOneWording()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, forms);
    QCOMPARE(Glossa::formsOfOneWording(one, other), forms);
    QCOMPARE(Glossa::formsOfOneWording(other, one), forms);
}

void TestValueChecks::marksExplainedForTheEditor()
{
    // A row the editor marks ERROR for what is no fault gets an info only when asked,
    // saying why; a real fault is the same finding either way.
    CheckOptions explain;
    explain.explainMarks = true;
    auto placeholderFindings = [](const QString &value, const QString &reference, const CheckOptions &options) {
        QStringList out;
        for (const Finding &f : checkValue(value, reference, 1, u"Czech (Czech Republic)"_s, false, options))
            if (f.check == u"placeholders")
                out << severityName(f.severity) + u": "_s + f.message;
        return out;
    };
    QVERIFY(placeholderFindings(u"%-d. %B"_s, u"%b %e"_s, {}).isEmpty());
    const QStringList explained = placeholderFindings(u"%-d. %B"_s, u"%b %e"_s, explain);
    QCOMPARE(explained.size(), 1);
    QVERIFY2(explained[0].startsWith(u"info: %- (of \"%-d\"): the reference has it never"_s)
                 && explained[0].contains(u"the language's own order"_s),
             qPrintable(explained[0]));
    QCOMPARE(placeholderFindings(u"%B"_s, u"%b %e"_s, explain), placeholderFindings(u"%B"_s, u"%b %e"_s, {}));
}

void TestValueChecks::spellingWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("accelerator and placeholder") << u"&Open %d files"_s << QStringList{u"Open"_s, u"files"_s};
    QTest::newRow("links and tags") << u"See <b>www.example.com</b> or mail a@b.org"_s
                                    << QStringList{u"See"_s, u"or"_s, u"mail"_s};
    QTest::newRow("ALLCAPS, digits, braces") << u"USB drive 2x {0} Win32"_s << QStringList{u"drive"_s};
    QTest::newRow("apostrophe and hyphen") << u"l'écran E-Mail"_s << QStringList{u"l'écran"_s, u"E-Mail"_s};
    QTest::newRow("escape") << u"Line\\nTwo"_s << QStringList{u"Line"_s, u"Two"_s};
}

void TestValueChecks::spellingWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(Glossa::spellingWords(text), words);
}

namespace {

// Five languages; IDS_FILES (the second attribute: the first takes the brace rule) loses its %d in three of them, IDS_OPEN in two.
// With more languages, the others from the catalogue translate both well.
QString makeWidespreadProduct(const QString &root, int count = 4)
{
    QDir().mkpath(root + u"/language"_s);
    writeBytes(root + u"/language/English (United States).ini"_s,
               utf16le(u"[text]\r\nIDS_TITLE=\"Title\"\r\nIDS_FILES=\"%d files\"\r\nIDS_OPEN=\"Open %s\"\r\nIDS_COPY=\"Copy %s to %s\"\r\n"_s));
    QString index = u"[languages]\r\n0x0409=English (United States)\r\n"_s;
    QList<std::pair<QString, QString>> languages = {
        {u"0x0407"_s, u"German (Germany)"_s}, {u"0x040c"_s, u"French (France)"_s},
        {u"0x0410"_s, u"Italian (Italy)"_s},  {u"0x0413"_s, u"Dutch (Netherlands)"_s}};
    for (int row = 0; languages.size() < count; ++row) {
        const QString name = LocaleCatalogue::DisplayNameAt(row);
        if (!name.startsWith(u"English"_s) && !std::any_of(languages.begin(), languages.end(), [&](const auto &l) { return l.second == name; }))
            languages.append({LocaleCatalogue::RowAt(row).localeCode, name});
    }
    for (int i = 0; i < languages.size(); ++i) {
        index += languages[i].first + u'=' + languages[i].second + u"\r\n"_s;
        const QString files = i < 3 ? u"Dateien"_s : u"%d Dateien"_s;
        const QString open = i < 2 ? u"Auf"_s : u"Auf %s"_s;
        writeBytes(root + u"/language/"_s + languages[i].second + u".ini"_s,
                   utf16le(u"[text]\r\nIDS_TITLE=\"Titel\"\r\nIDS_FILES=\""_s + files + u"\"\r\nIDS_OPEN=\""_s + open
                           + u"\"\r\nIDS_COPY=\"%s nach %s\"\r\n"_s));
    }
    writeBytes(root + u"/language/LanguageIndex.ini"_s, utf16le(index));
    return root;
}

} // namespace

void TestValueChecks::widespreadErrorsPointAtTheMaster()
{
    QTemporaryDir dir;
    CheckEngine engine;
    QVERIFY(engine.open(makeWidespreadProduct(dir.path())));
    const ProductReport whole = engine.run({});
    QStringList master;
    for (const LanguageReport &language : whole.languages)
        if (language.isMaster)
            for (const Finding &f : language.findings)
                master.append(u"%1:%2:%3"_s.arg(f.check).arg(f.line).arg(f.key));
    // Three languages at fault is the English's; two is not; the master's own %s %s is reported once.
    QCOMPARE(master, QStringList({u"source-widespread:3:IDS_FILES"_s, u"source-placeholders:5:IDS_COPY"_s}));

    // Streaming gives them after every language, the same findings.
    QStringList streamed;
    const ProductReport frame = engine.stream({}, [&](const LanguageReport &language) { streamed.append(language.name); });
    QCOMPARE(streamed.size(), 5);
    QCOMPARE(frame.lateFindings.size(), size_t(1));
    QCOMPARE(frame.lateFindings[0].key, u"IDS_FILES"_s);
    QVERIFY2(frame.lateFindings[0].message.contains(u"the placeholders check fails in 3 of 4 languages"_s),
             qPrintable(frame.lateFindings[0].message));

    CheckOptions without;
    without.ignore = {u"source-widespread"_s};
    QVERIFY(engine.stream(without, {}).lateFindings.empty());
}

void TestValueChecks::widespreadNeedsAQuarterOfTheLanguages_data()
{
    QTest::addColumn<int>("languages");
    QTest::addColumn<bool>("reported");
    // IDS_FILES fails the placeholders check in three languages.
    QTest::newRow("3 of 4") << 4 << true;
    QTest::newRow("3 of 12") << 12 << true;
    QTest::newRow("3 of 13") << 13 << false;
    QTest::newRow("3 of 43") << 43 << false;
}

void TestValueChecks::widespreadNeedsAQuarterOfTheLanguages()
{
    QFETCH(int, languages);
    QFETCH(bool, reported);
    QTemporaryDir dir;
    CheckEngine engine;
    QVERIFY(engine.open(makeWidespreadProduct(dir.path(), languages)));
    CheckOptions options;
    options.only = {u"source-widespread"_s, u"placeholders"_s};
    const ProductReport frame = engine.stream(options, {});
    QCOMPARE(frame.lateFindings.size(), size_t(reported ? 1 : 0));
}

void TestValueChecks::streamedReportsMatchTheWholeReport_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("jobs");
    for (const QString &name : checkFormatNames())
        for (int jobs : {1, 3})
            QTest::newRow(qPrintable(u"%1, %2 jobs"_s.arg(name).arg(jobs))) << int(*checkFormatFromName(name)) << jobs;
}

void TestValueChecks::streamedReportsMatchTheWholeReport()
{
    // What glossa check writes as the languages arrive is what the whole report in memory gives.
    QFETCH(int, format);
    QFETCH(int, jobs);
    QTemporaryDir dir;
    CheckEngine engine;
    QVERIFY(engine.open(makeWidespreadProduct(dir.path())));
    CheckOptions options;
    options.jobs = jobs;
    ReportOptions reportOptions; // the checks that ran, as glossa check names them
    for (const CheckInfo &check : allChecks())
        if (options.wants(check.id) && check.id != u"reference-changed")
            reportOptions.checks.append(check.id);
    const QByteArray whole = formatCheckReport(engine.run(options), CheckFormat(format), reportOptions);

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    CheckReportWriter writer(&out, CheckFormat(format), reportOptions); // the spool in a temporary file, as the command has it
    ProductReport frame;
    frame.product = engine.productDirectory();
    frame.master = u"English (United States)"_s;
    frame.attributes = int(engine.attributeNames().size());
    frame.productFindings = engine.indexFindings();
    QVERIFY(writer.begin(frame));
    const ProductReport done = engine.stream(options, [&](const LanguageReport &language) { QVERIFY(writer.addLanguage(language)); });
    QVERIFY(writer.finish(done.cancelled, done.lateFindings));
    QCOMPARE(bytes, whole);
    QCOMPARE(writer.count(FindingSeverity::Error), 5); // three lost %d, two lost %s
}

QTEST_GUILESS_MAIN(TestValueChecks)
#include "tst_valuechecks.moc"
