#pragma once

#include <QString>

class ServiceProcess;

// Starts `service` with the demo account (user "demo", password "demo"),
// points the client at it and signs in as that account, whose identity is
// the client's from then on: where every test against the real service
// begins. Returns what went wrong, empty when all of it worked.
QString startSignedInAsDemo(ServiceProcess &service);
