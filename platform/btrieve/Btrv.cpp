/*
 * Exports the record manager's C entry point, which passes each call's arguments unchanged to the
 * one Engine and returns its status.
 */
#include "platform/btrieve/btrv.h"

#include "platform/btrieve/Engine.h"

extern "C" int BTRV(int operation, void *positionBlock, void *dataBuffer, int *dataLength, void *keyBuffer,
                    int keyNumber) {
    return btrieve::detail::Engine::Instance().Call(operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                                                    keyNumber);
}
