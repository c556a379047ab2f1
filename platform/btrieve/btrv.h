#ifndef QV_PLATFORM_BTRIEVE_BTRV_H
#define QV_PLATFORM_BTRIEVE_BTRV_H
/* The record manager's one entry point, in its classic form: an operation code
   (with a lock bias or the concurrent-transaction offset added), a position block
   of 128 bytes that the open fills and every later call hands back, the data
   buffer with its length (in and out), a key buffer and a key number. Returns the
   status; 0 is success. btrieve/Btrieve.h names the codes for C++ callers. */

#ifdef __cplusplus
extern "C" {
#endif

int BTRV(int operation, void *positionBlock, void *dataBuffer, int *dataLength, void *keyBuffer,
         int keyNumber);

#ifdef __cplusplus
}
#endif

#endif
