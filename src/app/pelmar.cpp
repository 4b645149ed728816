// SPDX-License-Identifier: Apache-2.0
// Entry point of the Pelmar window program.
#include "app/entry.h"

int main(int argc, char *argv[])
{
    return RunPelmar(argc, argv);
}
