// Small helpers that the data file's opening and its record operations both use.
#pragma once

namespace rt {

class SqlConnection;

namespace detail {

bool isBusy(int resultCode);
bool isDiskFull(const SqlConnection& connection, int resultCode);

} // namespace detail

} // namespace rt
