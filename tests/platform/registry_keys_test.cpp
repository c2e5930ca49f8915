/*
 * Checks an in-memory tree of named keys. Sub-keys and values are found by name in any case, and
 * sub-keys are listed by index in the order they were added. A name or value comes back only when
 * it fits the caller's buffer size. A key marked unreadable opens for reading as null.
 */
#include "platform/registry_keys.h"

#include <gtest/gtest.h>

using namespace kalv;

TEST(RegistryKeys, OpensSubKeysByNameInAnyCaseAndListsThemInOrder) {
    RegistryKey root;
    RegistryKey& enumKey = root.addKey("Enum");
    enumKey.addKey("ACPI");
    enumKey.addKey("Root");
    EXPECT_EQ(&root.addKey("ENUM"), &enumKey); // the same key, not a second one
    EXPECT_EQ(RegOpenKeyForRead(root, "enum"), &enumKey);
    EXPECT_EQ(RegOpenKeyForRead(root, "Missing"), nullptr);
    EXPECT_EQ(RegSubKeyName(enumKey, 0, 256), "ACPI");
    EXPECT_EQ(RegSubKeyName(enumKey, 1, 256), "Root");
    EXPECT_EQ(RegSubKeyName(enumKey, 2, 256), std::nullopt);
    // An index below zero or past the last sub-key gives nullopt, not an error.
    EXPECT_EQ(RegSubKeyName(enumKey, -1, 256), std::nullopt);
    enumKey.setReadable(false);
    EXPECT_EQ(RegOpenKeyForRead(root, "Enum"), nullptr);
    EXPECT_TRUE(LocalMachineKeys().name() == "HKLM");
    EXPECT_EQ(RegOpenKeyForRead(LocalMachineKeys(), "Enum"), nullptr);
}

TEST(RegistryKeys, ReadsOnlyWhatFitsItsBuffer) {
    RegistryKey key;
    key.addKey(QString(255, 'k'));
    key.addKey(QString(256, 'l'));
    EXPECT_EQ(RegSubKeyName(key, 0, 256), QString(255, 'k')); // 255 units and the terminator
    EXPECT_EQ(RegSubKeyName(key, 1, 256), std::nullopt);
    key.setValue("PORTNAME", QString(63, 'p'));
    key.setValue("Long", QString(64, 'q'));
    key.setValue("portname", "COM4"); // value names too are found in any case
    // The later setValue under portname replaced PORTNAME's value, so one value answers to all
    // three spellings.
    EXPECT_EQ(RegStringValue(key, "PortName", 128), "COM4");
    key.setValue("PORTNAME", QString(63, 'p'));
    EXPECT_EQ(RegStringValue(key, "PORTNAME", 128), QString(63, 'p')); // 128 bytes: 63 units + 0
    // 64 units and the terminator need 130 bytes, two more than 128, so nothing is returned.
    EXPECT_EQ(RegStringValue(key, "Long", 128), std::nullopt);
    EXPECT_EQ(RegStringValue(key, "Missing", 128), std::nullopt);
}
