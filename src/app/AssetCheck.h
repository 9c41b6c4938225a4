#pragma once

#include <iosfwd>
#include <string>

namespace Game {

// `plumory --check-assets DIR`: checks every asset under DIR as the game would load it (the
// four labels and the built-in resources), with the game's own readers of the configuration and
// of what its views look up in their templates; lists every fault on `err` and a summary on `out`.
// Returns the exit code: 0 when all is well, 1 otherwise.
int RunAssetCheck(const std::string& dir, std::ostream& out, std::ostream& err);
int RunAssetCheck(const std::string& dir);

// `--assets DIR`: the game reads its assets from DIR. False, with a message on stderr, when DIR
// is not a folder.
bool UseAssetRoot(const std::string& dir);

}  // namespace Game
