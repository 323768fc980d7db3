#pragma once

#include "ads/sdk/AdmobSdk.h"
#include "platform/adsim/AdSim.h"
