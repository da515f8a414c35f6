#pragma once

#include "storage/storage.h"

// Creates an account with the password stored as an Argon2id hash.
// The name is checked first, so a taken name costs no hashing.
Outcome<AccountCreation> registerAccount(Storage &storage, const QString &userName, const QString &password);
