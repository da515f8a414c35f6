// The test center's replies: the student's test list, a test's structure and
// the finished tests; a structure's question list then goes through the
// readers the test window uses on it.

#include "FuzzInput.h"

#include "exam/core/QuestionList.h"
#include "exam/core/TestCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = replyText(data, size);
    const catalogue::TestList list = catalogue::readTestList(reply);
    catalogue::noticeShown(list, QString());
    catalogue::readDoneTests(reply);

    const catalogue::TestStructure structure = catalogue::readTestStructure(reply);
    const QString &questions = structure.questionList;
    const int entries = int(questionList::entries(questions).size());
    for (const QString &section : {QStringLiteral("Q"), QStringLiteral("V")}) {
        questionList::Count_Questions(questions, QStringLiteral("*"), section);
        questionList::Count_Questions(questions, QStringLiteral("q"), section);
        questionList::nextSectionPosition(questions, 1, section);
    }
    // Every position, and one on either side of the list.
    for (int position = 0; position <= entries + 1 && position <= 64; ++position) {
        const QStringList fields = questionList::entryFields(questions, position);
        for (const bool databank : {false, true}) {
            const QString key = questionList::jumpKey(fields, databank);
            questionList::jumpPosition(questions, key, databank);
        }
        questionList::nextSectionPosition(questions, position, fields.value(0));
        for (const QString &field : fields)
            questionList::readNumber(field);
    }
    return 0;
}
