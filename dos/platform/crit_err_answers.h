// The answers an interrupt 24h handler gives DOS in AL, for C++ and the .S files.
#pragma once

#define CRIT_ERR_IGNORE 0  // go on as if the call had worked: DOS 2 knows no other soft answer
#define CRIT_ERR_RETRY 1
#define CRIT_ERR_ABORT 2
#define CRIT_ERR_FAIL 3  // the call returns its error: DOS 3 and later
