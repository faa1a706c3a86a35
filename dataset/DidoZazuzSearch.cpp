// TDidoZazuz: key search, locate, lookup and the find operations.
#include "dataset/DidoZazuz.h"

bool TDidoZazuz::KeySearch(const std::string &, const TVariant &, TKeySearchOptions, bool) { return false; }
bool TDidoZazuz::LocateKey(const std::string &k, const TVariant &v, TKeySearchOptions o) { return TDataSet::LocateKey(k, v, o); }
TVariant TDidoZazuz::LookupValues(const std::string &k, const TVariant &v, const std::string &r) { return TDataSet::LookupValues(k, v, r); }
bool TDidoZazuz::FindFiltered(bool r, bool f) { return TDataSet::FindFiltered(r, f); }
