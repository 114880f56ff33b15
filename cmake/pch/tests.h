// Headers every test source includes; compiled once for all test programs.
#include "widgets.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
