#pragma once

#include "ads/sdk/AdmobSdk.h"
#include "platform/adsim/Admob.h"
