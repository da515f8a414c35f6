// Answering at test speed: one Next click (the confirmation answered OK, the
// answer sent and committed, the next question fetched and laid out) against
// the real orax-service on loopback, over a run of 200 questions. Reports the
// median and the 99th percentile of the click, in milliseconds.
#include "RecordingView.h"
#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "exam/core/TestRun.h"
#include "render/PictureSizes.h"
#include "shell/core/Accounts.h"
#include "support/ServiceProcess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int questionsInRun = 200;

// The quantitative entries of the demo account's first simulation, repeated
// to make a long run.
QString runList(ServiceRequest &request, QString &testId)
{
    const QString reply = request.OpenURL(service::requestAddress(
        QStringLiteral("list_test_structure.asp"), {{QStringLiteral("test"), QStringLiteral("Full Simulation 1")}}));
    if (!reply.startsWith(QLatin1String("CONTENT:")))
        return {};
    const QStringList pieces = reply.mid(8).split(QLatin1Char('@'));
    testId = pieces.value(0);
    QStringList quantitative = pieces.value(1).split(QLatin1Char(',')).filter(QStringLiteral("q:"));
    QStringList entries;
    while (!quantitative.isEmpty() && entries.size() < questionsInRun + 1)
        entries << quantitative.at(entries.size() % quantitative.size());
    return entries.join(QLatin1Char(','));
}

void BM_NextQuestion(benchmark::State &state)
{
    ServiceProcess service;
    if (!service.start({QStringLiteral("--demo-user"), QStringLiteral("demo:demo")})) {
        state.SkipWithError(qPrintable(QStringLiteral("orax-service did not start: ") + service.error()));
        return;
    }
    service::setBaseUrl(service.baseUrl());
    ServiceRequest request;
    const accounts::SignInOutcome signedIn = accounts::signIn(request, QStringLiteral("demo"), QStringLiteral("demo"),
                                                              [](retry::Trouble) { return false; });
    if (signedIn.kind != accounts::SignInOutcome::Kind::Accepted) {
        state.SkipWithError("the demo account could not sign in");
        return;
    }
    userIdentity() = signedIn.identity;

    TestRunState run;
    const QString list = runList(request, run.RunTestId);
    if (list.isEmpty()) {
        state.SkipWithError("the demo account owns no simulation");
        return;
    }
    run.RunQuestionList = list;
    QuestionRecord current;
    // The question pictures as the pack ships them, so pictures are placed as
    // in the window.
    const render::FolderPictureSizes pictures(QStringLiteral(ORAX_CONTENT_DIR "/gifs"));
    RecordingView view(run);
    view.answer = [&request](const QString &address) { return request.OpenURL(address); };
    TestRun testRun(view, view.fetch(), run, current, TestDrawing{pictures, 195});
    testRun.Form_Load();
    testRun.Start_Up();

    std::vector<double> milliseconds;
    QElapsedTimer clock;
    for (auto _ : state) {
        testRun.Select_Choice(1);
        clock.start();
        testRun.Next_Click();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000);
        milliseconds.push_back(elapsed);
        view.addresses.clear();
        view.events.clear();
    }
    if (!view.notStored.isEmpty())
        state.SkipWithError("the service refused an answer");
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&milliseconds](double share) {
        return milliseconds[std::min(milliseconds.size() - 1, static_cast<std::size_t>(share * milliseconds.size()))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

} // namespace

BENCHMARK(BM_NextQuestion)->Iterations(questionsInRun)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
