#pragma once
#include "qz_pch.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
