// What the tests may do on this machine: whether they run under CI (where a test that cannot
// run fails rather than skips), a user namespace of their own, and running as a real
// unprivileged user.
#pragma once

// CI=true: a test that needs what the machine lacks fails, naming it, instead of skipping.
bool under_ci();

// Makes this process a user and a mount namespace of its own in which its user is root, as
// `unshare -rm` does, so that it may mount; what the process starts later is in it too. Returns
// an empty string, or why it could not (the reason from the system).
const char* enter_user_namespace();

// In a child about to test permissions: drops root's privileges (to "nobody", without
// supplementary groups) when the process runs as root, and checks that no capability is left.
// Refuses after enter_user_namespace(), whose root may write the test's files whatever their
// modes. Returns an empty string, or why it cannot run as an unprivileged user.
const char* become_unprivileged();
