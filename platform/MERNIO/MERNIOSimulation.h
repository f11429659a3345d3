/* Test control of the stand-in device library: what it answers.  Not part
   of the library's interface to the program. */
#ifndef MERNIO_SIMULATION_H
#define MERNIO_SIMULATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Back to the defaults: version 1.0, every call succeeding, MERNIO_Init working. */
void MERNIOSim_Reset(void);
/* What MERNIO_GetDLLVersion answers for a valid handle: the result and, when
   the result is MERNIO_SUCCESS, the two numbers. */
void MERNIOSim_SetDLLVersion(uint16_t major, uint16_t minor, int32_t result);
/* When set, MERNIO_Init answers null. */
void MERNIOSim_SetInitFails(int fails);
/* Handles made by MERNIO_Init and not yet given back by MERNIO_Uninit. */
int32_t MERNIOSim_GetOpenLibraryCount(void);

#ifdef __cplusplus
}
#endif

#endif
