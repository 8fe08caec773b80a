#pragma once

// Every connection holds a descriptor; the default soft limit (often 1024) is far below what
// the connection cap allows. Raises the soft limit to the hard one; failure is harmless.
void raiseOpenFileLimit();
