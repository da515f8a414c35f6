#include "support/DemoStudent.h"

#include "core/ServiceAddress.h"
#include "core/ServiceRequest.h"
#include "core/UserIdentity.h"
#include "shell/core/Accounts.h"
#include "support/ServiceProcess.h"

QString startSignedInAsDemo(ServiceProcess &service)
{
    if (!service.start({"--demo-user", "demo:demo"}))
        return service.error();
    service::setBaseUrl(service.baseUrl());
    ServiceRequest request;
    // A test asks once: a service that does not answer is a failure, not a reason to wait.
    const accounts::SignInOutcome signedIn =
        accounts::signIn(request, "demo", "demo", [](retry::Trouble) { return false; });
    if (signedIn.kind != accounts::SignInOutcome::Kind::Accepted)
        return QStringLiteral("the demo account could not sign in (outcome %1)").arg(int(signedIn.kind));
    userIdentity() = signedIn.identity;
    return {};
}
