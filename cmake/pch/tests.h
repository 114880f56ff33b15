// Headers every test source includes; compiled once per test program.
#include "widgets.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
