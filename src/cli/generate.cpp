#include "cli/commands.h"

namespace velm::cli {

int generate(const QStringList&) {
    fail(QStringLiteral("generate: not available yet"));
    return kFailure;
}

} // namespace velm::cli
