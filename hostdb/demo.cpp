#include "standin.h"

#include "db/firebird.h"

namespace velm::hostdb {

void fillDemo(db::Connection& conn, int year, int scale) {
    Q_UNUSED(conn);
    Q_UNUSED(year);
    Q_UNUSED(scale);
}

} // namespace velm::hostdb
