/*
 * Points a fresh installation at the scripted backend on construction.
 */
#include "BackendFixture.h"

BackendFixture::BackendFixture()
{
    useServer(m_backend.baseUrl());
}
