#pragma once

#include "outcome.h"
#include "storage/accounts_store.h"

#include <QString>

class Storage;

// Creates an account with the password stored as an Argon2id hash, under the
// typed name as storableUserName() makes it (NameRefused when it cannot be
// one). The name is checked first, so a taken name costs no hashing.
Outcome<AccountCreation> registerAccount(Storage &storage, const QString &typedName, const QString &password);
