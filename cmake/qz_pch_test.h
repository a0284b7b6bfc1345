#pragma once
#include "qz_pch.h"
#include <gtest/gtest.h>
#include <QTemporaryDir>
