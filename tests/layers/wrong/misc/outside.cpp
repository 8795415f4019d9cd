#include "device/machine.hpp"
