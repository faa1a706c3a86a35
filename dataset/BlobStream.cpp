// TBlobStream: placeholder until the stream lands.
#include "dataset/DidoZazuz.h"

std::unique_ptr<TStream> TDidoZazuz::NewBlobStream(TField &field, TBlobOpenMode mode) { return TDataSet::NewBlobStream(field, mode); }
