#pragma once

#include <QString>

class ServiceProcess;

// Starts `service` with the demo account (user "demo", password "demo"),
// points the client at it and signs in as that account, whose identity is
// the client's from then on: how the tests that take a student through the
// real service begin. Returns what went wrong, empty when all of it worked.
QString startSignedInAsDemo(ServiceProcess &service);
