#pragma once

#include "FakeBackend.h"
#include "TestInstallation.h"

// A fresh installation talking to a scripted backend: the API's base address and the
// connectivity probes point at it, so the program is online and every request it sends is seen.
class BackendFixture : public TestInstallation
{
public:
    BackendFixture();

    FakeBackend &backend() { return m_backend; }

private:
    FakeBackend m_backend;
};
