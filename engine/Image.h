/* Table files handed over as their bytes instead of a name.  The bytes are
 * copied into memory and opened or checked exactly as a file of that content
 * is (the same structure reading and checks); changes stay in the copy and
 * nothing is ever written to a file.  For tools that feed the engine many
 * files in a row, such as the fuzz targets; programs open files by name
 * (Mt.h). */
#ifndef QUORVEL_ENGINE_IMAGE_H
#define QUORVEL_ENGINE_IMAGE_H

#include <stddef.h>

#include "engine/Mt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* As MtOpenTable, on a copy of size bytes.  name labels the table in error
 * texts only.  No other handle shares the copy. */
int MtOpenTableImage(MtHandle h, const char *name, const void *bytes, size_t size, int mode);
/* As MtCheckTable, on size bytes. */
int MtCheckTableImage(MtHandle h, const char *name, const void *bytes, size_t size);

#ifdef __cplusplus
}
#endif

#endif
