#include "content/question_reader.h"

#include "protocol/ReplyFormat.h"
#include "protocol/Section.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

using Error = std::optional<QString>;
using protocol::Section;

// A question's section as the content keeps it: one lower-case letter.
QString letterOf(Section section)
{
    return protocol::sectionLetter(section);
}

constexpr int highestNumber = 32767; // the client holds numbers in 16 bits

QFileInfoList filesIn(const QDir &pack, const QString &subFolder, const QString &pattern)
{
    const QDir folder(pack.filePath(subFolder));
    if (!folder.exists())
        return {};
    return folder.entryInfoList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QByteArray> readBytes(const QFileInfo &file, QString *error)
{
    QFile input(file.filePath());
    if (!input.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(file.filePath(), input.errorString());
        return std::nullopt;
    }
    return input.readAll();
}

// The client breaks lines only at CR LF, so every line break becomes one.
QString withClientLineBreaks(QString text)
{
    // Lone LF and CR LF both end as CR LF; a lone CR is left as it is.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// Replies cut fields at "~~~" and records at "####", so no text may hold them.
Error separatorIn(const QString &text, const QString &what)
{
    for (const QString &separator : {protocol::fieldSeparator, protocol::recordSeparator}) {
        if (text.contains(separator))
            return QStringLiteral("%1 contains \"%2\", which the replies use as a separator").arg(what, separator);
    }
    return std::nullopt;
}

std::optional<int> idFromFileName(const QFileInfo &file)
{
    bool isNumber = false;
    const int id = file.completeBaseName().toInt(&isNumber);
    // The round trip through QString::number refuses forms toInt accepts, so 031.txt fails while
    // 31.txt gives id 31.
    if (!isNumber || id < 1 || id > highestNumber || QString::number(id) != file.completeBaseName())
        return std::nullopt;
    return id;
}

// Paragraphs are separated by blank lines; the lines of one paragraph are
// joined with a space, so the files can be wrapped for reading.
QString passageFromPlainText(const QString &plain)
{
    QStringList paragraphs;
    QStringList lines;
    const auto endParagraph = [&] {
        if (!lines.isEmpty())
            paragraphs << lines.join(QLatin1Char(' '));
        lines.clear();
    };
    // Example: "A\n  B\n\nC\n" gives the paragraphs "A B" and "C", joined as "A B\r\nC"; several
    // blank lines in a row still make one break, and a file of only blank lines gives an empty
    // text.
    for (const QString &line : plain.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            endParagraph();
        else
            lines << trimmed;
    }
    endParagraph();
    return paragraphs.join(QLatin1String("\r\n"));
}

// ---- questions -------------------------------------------------------------

const QMap<QString, QStringList> &typesOfSection()
{
    // The map's keys are the section letters, and a question's type must appear in its own
    // section's list, so "ds" is accepted only in the quantitative section.
    static const QMap<QString, QStringList> types = {
        {letterOf(Section::Quantitative), {QStringLiteral("ps"), QStringLiteral("ds")}},
        {letterOf(Section::Verbal), {QStringLiteral("cr"), QStringLiteral("rc"), QStringLiteral("sc")}},
        {letterOf(Section::Essay), {QStringLiteral("Issue"), QStringLiteral("Argument")}},
    };
    return types;
}

bool isEssay(const ContentQuestion &question)
{
    return question.section == letterOf(Section::Essay);
}

// Keys a question may have. template and params are the generator's record
// of how it made a question, kept for the tests that recompute its answer.
const QStringList &knownQuestionKeys()
{
    static const QStringList keys = {
        QStringLiteral("number"),      QStringLiteral("section"), QStringLiteral("type"),
        QStringLiteral("subject"),     QStringLiteral("level"),   QStringLiteral("text"),
        QStringLiteral("choices"),     QStringLiteral("correct"), QStringLiteral("explanation"),
        QStringLiteral("passage"),     QStringLiteral("position"), QStringLiteral("template"),
        QStringLiteral("params"),
    };
    return keys;
}

// A JSON number that is a whole number, else nothing.
std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Fractions such as 2.5 are refused and a whole number keeps its value, so 3.0 gives 3; range
    // checks are left to the callers.
    if (number != double(int(number)))
        return std::nullopt;
    return int(number);
}

Error parseQuestion(const QJsonObject &object, ContentQuestion &question)
{
    // Keys are checked before any value, so a misspelt key is named even when the rest of the
    // entry is also wrong.
    for (auto key = object.begin(); key != object.end(); ++key) {
        if (!knownQuestionKeys().contains(key.key()))
            return QStringLiteral("unknown key \"%1\"").arg(key.key());
    }
    const auto number = wholeNumber(object.value(QLatin1String("number")));
    if (!number || *number < 1 || *number > highestNumber)
        return QStringLiteral("\"number\" must be a whole number from 1 to %1").arg(highestNumber);
    question.number = *number;
    question.section = object.value(QLatin1String("section")).toString();
    if (!typesOfSection().contains(question.section))
        return QStringLiteral("\"section\" must be \"q\", \"v\" or \"a\"");
    question.type = object.value(QLatin1String("type")).toString();
    if (!typesOfSection().value(question.section).contains(question.type))
        return QStringLiteral("\"type\" of section %1 must be one of %2")
            .arg(question.section, typesOfSection().value(question.section).join(QLatin1String(", ")));
    question.subject = object.value(QLatin1String("subject")).toString();
    // Subjects travel inside question lists (":" and ",") and bank list items (" - ").
    static const QRegularExpression plainSubject(QStringLiteral("^[A-Za-z][A-Za-z ]*[A-Za-z]$"));
    // The pattern needs at least two characters starting and ending with a letter, so "Geometry"
    // and "Word Problems" pass while "X" and " Algebra" fail; "Data  Analysis" passes the pattern
    // but fails the double-space test.
    if (!plainSubject.match(question.subject).hasMatch() || question.subject.contains(QLatin1String("  ")))
        return QStringLiteral("\"subject\" must be words of letters separated by single spaces");
    const auto level = wholeNumber(object.value(QLatin1String("level")));
    if (!level || *level < 1 || *level > 5)
        return QStringLiteral("\"level\" must be a whole number from 1 to 5");
    question.level = *level;
    // Text, explanation and choices are converted to CR LF as they are read, so the stored texts
    // and the later checks already see client line breaks.
    question.text = withClientLineBreaks(object.value(QLatin1String("text")).toString());
    if (question.text.trimmed().isEmpty())
        return QStringLiteral("\"text\" is missing or empty");
    question.explanation = withClientLineBreaks(object.value(QLatin1String("explanation")).toString());
    const QJsonValue choices = object.value(QLatin1String("choices"));
    // A missing "choices" reads as an empty list; whether that is allowed is decided in
    // checkAnswerShape.
    if (!choices.isUndefined() && !choices.isArray())
        return QStringLiteral("\"choices\" must be a list of texts");
    for (const QJsonValue &choice : choices.toArray()) {
        if (!choice.isString() || choice.toString().trimmed().isEmpty())
            return QStringLiteral("every choice must be a text that is not empty");
        question.choices << withClientLineBreaks(choice.toString());
    }
    // A missing "correct" leaves 0, the value essays need; a present one may be any whole number
    // here and is range-checked against the choices in checkAnswerShape.
    if (object.contains(QLatin1String("correct"))) {
        const auto correct = wholeNumber(object.value(QLatin1String("correct")));
        if (!correct)
            return QStringLiteral("\"correct\" must be a whole number");
        question.correct = *correct;
    }
    // "position" is read only together with "passage", so a position given alone stays 0; the link
    // itself is checked in checkPassageLink.
    if (object.contains(QLatin1String("passage"))) {
        const auto passage = wholeNumber(object.value(QLatin1String("passage")));
        const auto position = wholeNumber(object.value(QLatin1String("position")));
        if (!passage || !position)
            return QStringLiteral("\"passage\" and \"position\" must be whole numbers");
        question.passage = *passage;
        question.position = *position;
    }
    return std::nullopt;
}

Error checkAnswerShape(const ContentQuestion &question)
{
    // Essays need neither choices nor an explanation; any choice or a non-zero correct makes the
    // topic invalid.
    if (isEssay(question)) {
        if (!question.choices.isEmpty() || question.correct != 0)
            return QStringLiteral("an essay topic has no choices and no correct choice");
        return std::nullopt;
    }
    if (question.choices.size() < 2 || question.choices.size() > 5)
        return QStringLiteral("a question needs 2 to 5 choices, not %1").arg(question.choices.size());
    if (question.type == QLatin1String("ds") && question.choices.size() != 5)
        return QStringLiteral("a data sufficiency question has the five standard choices");
    // Example: with 4 choices correct must be 1 to 4, so a correct of 0 or 5 is refused.
    if (question.correct < 1 || question.correct > question.choices.size())
        return QStringLiteral("\"correct\" is %1 but the question has %2 choices")
            .arg(question.correct)
            .arg(question.choices.size());
    if (question.explanation.trimmed().isEmpty())
        return QStringLiteral("\"explanation\" is missing or empty");
    return std::nullopt;
}

Error checkPassageLink(const ContentQuestion &question, const QSet<int> &passageIds)
{
    // Only "rc" questions carry a passage; an rc question without "passage" keeps 0, which can
    // never be a passage id because ids start at 1, so it fails the lookup below.
    const bool inSet = question.type == QLatin1String("rc");
    if (!inSet && question.passage != 0)
        return QStringLiteral("only reading comprehension questions belong to a passage");
    if (!inSet)
        return std::nullopt;
    if (!passageIds.contains(question.passage))
        return QStringLiteral("passage %1 is not in passages/").arg(question.passage);
    if (question.position < 1 || question.position > passageSetSize)
        return QStringLiteral("\"position\" must be from 1 to %1").arg(passageSetSize);
    return std::nullopt;
}

Error checkTexts(const ContentQuestion &question, const QSet<QString> &pictureNames)
{
    // The question text, its explanation and every choice are checked the same way, and the first
    // failing text ends the check.
    QStringList texts = {question.text, question.explanation};
    texts << question.choices;
    for (const QString &text : std::as_const(texts)) {
        if (auto error = separatorIn(text, QStringLiteral("a text")))
            return error;
        const PictureWords pictures = picturesIn(text);
        if (!pictures.error.isEmpty())
            return pictures.error;
        // A passage set and an essay topic are drawn without pictures.
        if (!pictures.files.isEmpty() && (question.type == QLatin1String("rc") || isEssay(question)))
            return QStringLiteral("reading comprehension questions and essay topics cannot show pictures");
        for (const QString &file : pictures.files) {
            if (!pictureNames.contains(file))
                return QStringLiteral("the picture %1 is not in the pack (add a recipe for it)").arg(file);
        }
    }
    return std::nullopt;
}

// The checks run in this order, and the first problem found is the one reported.
Error checkQuestion(const ContentQuestion &question, const QSet<int> &passageIds, const QSet<QString> &pictureNames)
{
    if (auto error = checkAnswerShape(question))
        return error;
    if (auto error = checkPassageLink(question, passageIds))
        return error;
    return checkTexts(question, pictureNames);
}

// Where each number and each passage set position was first seen, so a clash
// names both files.
struct QuestionIndex {
    QHash<int, QString> numbers;
    QHash<QPair<int, int>, QString> setPositions;
};

Error claimPlaces(const ContentQuestion &question, const QString &file, QuestionIndex &index)
{
    // Files are read in name order, so the file named in the message is the earlier one by name,
    // or the same file when an earlier entry of it holds the number.
    if (index.numbers.contains(question.number))
        return QStringLiteral("the number is used twice (also in %1)").arg(index.numbers.value(question.number));
    index.numbers.insert(question.number, file);
    if (question.passage == 0)
        return std::nullopt;
    // Places are keyed by passage and position together, so position 2 of passage 31 may be taken
    // once across all files while position 2 of passage 32 is a separate place.
    const QPair<int, int> place(question.passage, question.position);
    if (index.setPositions.contains(place))
        return QStringLiteral("passage %1 has two questions at position %2 (also in %3)")
            .arg(question.passage)
            .arg(question.position)
            .arg(index.setPositions.value(place));
    index.setPositions.insert(place, file);
    return std::nullopt;
}

Error readQuestionFile(const QFileInfo &file, const QSet<int> &passageIds, const QSet<QString> &pictureNames,
                       QuestionIndex &seen, std::vector<ContentQuestion> &questions)
{
    QString error;
    const auto bytes = readBytes(file, &error);
    if (!bytes)
        return error;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    // A document that fails to parse is null, and parseError.offset then gives where in the input
    // parsing stopped.
    if (document.isNull())
        return QStringLiteral("%1: not valid JSON at offset %2: %3")
            .arg(file.filePath())
            .arg(parseError.offset)
            .arg(parseError.errorString());
    if (!document.isArray())
        return QStringLiteral("%1: the file must hold a list of questions").arg(file.filePath());
    const QJsonArray list = document.array();
    for (qsizetype index = 0; index < list.size(); ++index) {
        ContentQuestion question;
        // Each entry goes through parsing, the checks and claimPlaces in turn; in the error text
        // the question number is 0 when the entry failed before its number was read.
        Error problem = list.at(index).isObject() ? parseQuestion(list.at(index).toObject(), question)
                                                  : QStringLiteral("not a question object");
        if (!problem)
            problem = checkQuestion(question, passageIds, pictureNames);
        if (!problem)
            problem = claimPlaces(question, file.fileName(), seen);
        if (problem)
            return QStringLiteral("%1: question %2 (entry %3): %4")
                .arg(file.filePath())
                .arg(question.number)
                .arg(index + 1)
                .arg(*problem);
        questions.push_back(std::move(question));
    }
    return std::nullopt;
}

// Every passage has a question at each position of its set (claimPlaces()
// already refused two at one position).
Error checkPassageSets(const std::vector<ContentQuestion> &questions, const std::vector<ContentPassage> &passages,
                       const QDir &pack)
{
    // Example: passage 31 whose questions sit at positions 1, 2 and 4 collects {1, 2, 4}, size 3,
    // and is refused; a passage with no questions has size 0 and is refused too. Since
    // checkPassageLink kept positions within 1 to passageSetSize, a size of passageSetSize means
    // every position is present.
    QHash<int, QSet<int>> positions;
    for (const ContentQuestion &question : questions) {
        if (question.passage != 0)
            positions[question.passage].insert(question.position);
    }
    for (const ContentPassage &passage : passages) {
        if (positions.value(passage.id).size() != passageSetSize)
            return QStringLiteral("%1: passage %2 needs questions at positions 1 to %3, it has %4")
                .arg(pack.filePath(QStringLiteral("questions")))
                .arg(passage.id)
                .arg(passageSetSize)
                .arg(positions.value(passage.id).size());
    }
    return std::nullopt;
}

// ---- tests -----------------------------------------------------------------

struct TestKind {
    const char *name;
    const char *typeCode;
};
// The kind names test files use and the type codes they map to; a kind not listed here leaves
// typeCode empty and is refused.
constexpr TestKind testKinds[] = {
    {"simulation", fullSimulationType}, {"diagnostic", diagnosticType}, {"essay", essayPracticeType}};

// The sections of a test in the order the client runs them.
struct TestSection {
    const char *key;
    Section section;
};
constexpr TestSection testSections[] = {
    {"essays", Section::Essay}, {"quantitative", Section::Quantitative}, {"verbal", Section::Verbal}};

// Passage set questions are listed together and in order, so the client's
// set numbering ("Questions 5 to 8") matches what it shows.
Error checkSetsInOrder(const std::vector<const ContentQuestion *> &listed)
{
    // The first pass starts at each position-1 question and requires the next three listed entries
    // to be positions 2, 3 and 4 of the same passage, so a set listed as 1, 2, 3, 4 in a row
    // passes while 1, 2, 4 or a set cut off by the end of the list fails.
    for (size_t index = 0; index < listed.size(); ++index) {
        const ContentQuestion &question = *listed[index];
        if (question.passage == 0 || question.position != 1)
            continue;
        for (int step = 1; step < passageSetSize; ++step) {
            const size_t next = index + size_t(step);
            if (next >= listed.size() || listed[next]->passage != question.passage
                || listed[next]->position != step + 1)
                return QStringLiteral("the questions of passage %1 must follow each other in positions 1 to %2")
                    .arg(question.passage)
                    .arg(passageSetSize);
        }
    }
    // The second pass catches a set entered in the middle: a question at position 2 to 4 must
    // directly follow a question of the same passage, so a list whose first entry is position 3 of
    // a passage is refused.
    for (size_t index = 0; index < listed.size(); ++index) {
        const ContentQuestion &question = *listed[index];
        if (question.passage != 0 && question.position != 1
            && (index == 0 || listed[index - 1]->passage != question.passage))
            return QStringLiteral("question %1 is listed without the start of its passage set").arg(question.number);
    }
    return std::nullopt;
}

Error parseTest(const QJsonObject &object, const QHash<int, const ContentQuestion *> &byNumber, ContentTest &test)
{
    const auto id = wholeNumber(object.value(QLatin1String("id")));
    if (!id || *id < 1 || *id > highestNumber)
        return QStringLiteral("\"id\" must be a whole number from 1 to %1").arg(highestNumber);
    test.id = *id;
    test.name = object.value(QLatin1String("name")).toString();
    // The client sends the name back as typed and the test list cuts at ";".
    if (test.name.trimmed().isEmpty() || test.name.contains(QLatin1Char(';')) || test.name.contains(QLatin1Char('&'))
        || test.name.contains(QLatin1Char('#')))
        return QStringLiteral("\"name\" must be a text without \";\", \"&\" or \"#\"");
    // The list of finished tests joins names with a reply separator.
    if (auto error = separatorIn(test.name, QStringLiteral("\"name\"")))
        return error;
    const QString kind = object.value(QLatin1String("kind")).toString();
    for (const TestKind &known : testKinds) {
        if (kind == QLatin1String(known.name))
            test.typeCode = QLatin1String(known.typeCode);
    }
    if (test.typeCode.isEmpty())
        return QStringLiteral("\"kind\" must be \"simulation\", \"diagnostic\" or \"essay\"");
    QStringList entries;
    std::vector<const ContentQuestion *> listed;
    // Entries are gathered section by section in testSections order, and a key that is missing or
    // not a list adds nothing; for example essays [9001] and quantitative [1001, 1002] give
    // a:9001,q:1001,q:1002.
    for (const TestSection &section : testSections) {
        for (const QJsonValue &value : object.value(QLatin1String(section.key)).toArray()) {
            const auto number = wholeNumber(value);
            // A value that is not a whole number, or a number no question has, finds no question
            // and is refused; the value is shown in the message as given.
            const ContentQuestion *question = number ? byNumber.value(*number) : nullptr;
            if (!question)
                return QStringLiteral("\"%1\" lists %2, which is no question of the pack")
                    .arg(QLatin1String(section.key), value.toVariant().toString());
            // A question listed under the wrong key is refused, for example a quantitative
            // question under "verbal".
            if (question->section != letterOf(section.section))
                return QStringLiteral("\"%1\" lists question %2 of section %3")
                    .arg(QLatin1String(section.key))
                    .arg(question->number)
                    .arg(question->section);
            entries << letterOf(section.section) + QLatin1Char(':') + QString::number(question->number);
            listed.push_back(question);
        }
    }
    if (entries.isEmpty())
        return QStringLiteral("the test lists no questions");
    if (auto error = checkSetsInOrder(listed))
        return error;
    test.questionList = entries.join(QLatin1Char(','));
    return std::nullopt;
}

} // namespace

PictureWords picturesIn(const QString &markup)
{
    // Split the way the client does: markers and line breaks stand apart.
    QString spaced = markup;
    // Line breaks and the four markers are replaced by spaces, so "see img:cube@@" yields the word
    // "img:cube" rather than "img:cube@@".
    spaced.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const char *marker : {"@@", "@$", "@+", "@-"})
        spaced.replace(QLatin1String(marker), QLatin1String(" "));
    PictureWords found;
    for (const QString &word : spaced.split(QLatin1Char(' '))) {
        // This test ignores case, so a marker in any spelling of img: is picked up here.
        if (!word.toUpper().contains(QLatin1String("IMG:")))
            continue;
        QString name = word;
        // Only the spellings "img:" and "Img:" are taken out; any other casing, or a second marker
        // in the word, survives and is refused by the test below.
        name.remove(QLatin1String("img:")).remove(QLatin1String("Img:"));
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
        if (name.toUpper().contains(QLatin1String("IMG:")) || !plainName.match(name).hasMatch()) {
            found.error = QStringLiteral("the picture word \"%1\" cannot be loaded: write img:NAME with a plain "
                                         "picture name and a space after it")
                              .arg(word);
            // The first bad word ends the scan; names found before it are still in found.files.
            return found;
        }
        // ".gif" is always appended, so img:cube names cube.gif in the pack's picture set.
        found.files << name + QLatin1String(".gif");
    }
    return found;
}

std::optional<QString> readPassages(const QDir &pack, std::vector<ContentPassage> &passages)
{
    for (const QFileInfo &file : filesIn(pack, QStringLiteral("passages"), QStringLiteral("*.txt"))) {
        const auto id = idFromFileName(file);
        if (!id)
            return QStringLiteral("%1: a passage file is named after its id, a number from 1 to %2 (like 31.txt)")
                .arg(file.filePath())
                .arg(highestNumber);
        QString error;
        const auto bytes = readBytes(file, &error);
        if (!bytes)
            return error;
        const QString text = passageFromPlainText(QString::fromUtf8(*bytes));
        // A file of only blank lines comes back empty from passageFromPlainText and is refused
        // here.
        if (text.isEmpty())
            return QStringLiteral("%1: the passage is empty").arg(file.filePath());
        if (auto problem = separatorIn(text, file.filePath()))
            return problem;
        passages.push_back({*id, text});
    }
    return std::nullopt;
}

std::optional<QString> readQuestions(const QDir &pack, const std::vector<ContentPassage> &passages,
                                     const QSet<QString> &pictureNames, std::vector<ContentQuestion> &questions)
{
    QSet<int> passageIds;
    for (const ContentPassage &passage : passages)
        passageIds.insert(passage.id);
    QuestionIndex seen;
    // One QuestionIndex serves all files, so a question number and a set position are unique
    // across the whole pack, not only within one file.
    for (const QFileInfo &file : filesIn(pack, QStringLiteral("questions"), QStringLiteral("*.json"))) {
        if (auto error = readQuestionFile(file, passageIds, pictureNames, seen, questions))
            return error;
    }
    // The full-set check needs every file read first, since the questions of one set may be spread
    // over several files.
    return checkPassageSets(questions, passages, pack);
}

std::optional<QString> readTests(const QDir &pack, const std::vector<ContentQuestion> &questions,
                                 std::vector<ContentTest> &tests)
{
    // The table holds pointers into questions, which stay valid only as long as that vector is not
    // changed while the tests are read.
    QHash<int, const ContentQuestion *> byNumber;
    for (const ContentQuestion &question : questions)
        byNumber.insert(question.number, &question);
    QSet<int> ids;
    QSet<QString> names;
    for (const QFileInfo &file : filesIn(pack, QStringLiteral("tests"), QStringLiteral("*.json"))) {
        QString error;
        const auto bytes = readBytes(file, &error);
        if (!bytes)
            return error;
        // Unlike question files, a parse error here is not told apart from a document of the wrong
        // shape; both give the same message.
        const QJsonDocument document = QJsonDocument::fromJson(*bytes);
        if (!document.isArray())
            return QStringLiteral("%1: the file must hold a list of tests in valid JSON").arg(file.filePath());
        const QJsonArray list = document.array();
        for (qsizetype index = 0; index < list.size(); ++index) {
            ContentTest test;
            // An entry that is not an object reads as an empty object and then fails on its
            // missing id.
            Error problem = parseTest(list.at(index).toObject(), byNumber, test);
            // Ids and names must both be unique across all test files, so two files each holding a
            // test named "Practice 1" fail on the second one read.
            if (!problem && (ids.contains(test.id) || names.contains(test.name)))
                problem = QStringLiteral("another test has the same id or name");
            if (problem)
                return QStringLiteral("%1: test %2 (entry %3): %4")
                    .arg(file.filePath(), test.name)
                    .arg(index + 1)
                    .arg(*problem);
            ids.insert(test.id);
            names.insert(test.name);
            tests.push_back(std::move(test));
        }
    }
    return std::nullopt;
}

QString correctChoiceText(const ContentQuestion &question)
{
    return question.correct == 0 ? QString() : QString::number(question.correct);
}

QString answerVerdict(const QString &correctChoice, const QString &chosen)
{
    // Example: correct "3" and chosen "3" give "C"; for an essay the correct choice is empty, so
    // even an empty answer gives "N".
    return !correctChoice.isEmpty() && chosen == correctChoice ? QStringLiteral("C") : QStringLiteral("N");
}

std::optional<LevelBand> levelBand(const QString &digit)
{
    if (digit == QLatin1String("1"))
        return LevelBand{1, 2};
    if (digit == QLatin1String("2"))
        return LevelBand{3, 3};
    if (digit == QLatin1String("3"))
        return LevelBand{4, 5};
    if (digit == QLatin1String("4"))
        return LevelBand{1, 5};
    return std::nullopt;
}
