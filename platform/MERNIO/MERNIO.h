/* The second device library, through which the handheld logger is reached.
   This build ships a stand-in, libMERNIO.so.1, that simulates the library
   and a set of devices behind it (see MERNIOSimulation.h).
   Every call answers MERNIO_SUCCESS (0) on success unless a result is named. */
#ifndef MERNIO_H
#define MERNIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MERNIOLibrary* MERNIO_LIBRARY_HANDLE;

enum
{
    MERNIO_SUCCESS = 0,
    MERNIO_ERROR_BAD_HANDLE = -1,
    MERNIO_ERROR_BAD_ARGUMENT = -2
};

/* Starts the library for the process; null when it cannot start. */
MERNIO_LIBRARY_HANDLE MERNIO_Init(void);
/* Ends what MERNIO_Init started; the handle is gone afterwards. */
int32_t MERNIO_Uninit(MERNIO_LIBRARY_HANDLE library);

/* The library's version, major and minor. */
int32_t MERNIO_GetDLLVersion(MERNIO_LIBRARY_HANDLE library, uint16_t* major, uint16_t* minor);

#ifdef __cplusplus
}
#endif

#endif
