#pragma once

// The per-user settings the program reads (QSettings under the product's
// organisation and application names).
namespace userSettings {

// "Btn" of section "Lic" is "1" on the staff's machines: the hub shows its
// developer buttons and the test window its staff aids.
bool staffAidsWanted();

} // namespace userSettings
