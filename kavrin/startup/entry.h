#pragma once

namespace kavrin {
int RunEntry(int argc, char** argv);
} // namespace kavrin
