#pragma once

namespace eira::test {

// File permissions do not bind the superuser, and CI runs as root. A test of
// permissions that finds itself running as root runs itself again as the user
// "nobody", in a temporary directory that user owns, and passes or fails with
// that run. Returns true when it did so; the test then returns at once.
bool ranAsUnprivilegedUser();

} // namespace eira::test
