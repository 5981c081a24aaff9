/*
 * Supplies an empty RegisterWorld, so calling it adds no jobs.
 */
#include "art.h"
namespace ag {
void RegisterWorld() {}
}
