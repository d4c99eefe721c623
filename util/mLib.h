#pragma once
// The utility classes and their short aliases in one include.

#include "mConvert.h"
#include "mDataHora.h"
#include "mFileUtil.h"
#include "mRotinas.h"
#include "mSpeaker.h"
#include "mString.h"
#include "mUF.h"
