/*
 * Registers an account. It normalises the typed name, refuses it if taken, hashes the password
 * under the caller's turn, and stores the name with its hash.
 */
#include "accounts/registration.h"

#include "accounts/credentials.h"
#include "rules/user_names.h"
#include "storage/storage.h"

Outcome<AccountCreation> registerAccount(Storage &storage, const WorkTurns::Turn &turn, const QString &typedName,
                                         const QString &password)
{
    const std::optional<QString> userName = storableUserName(typedName);
    if (!userName)
        return AccountCreation::NameRefused;
    // A lookup failure is passed on, rather than letting the name count as free.
    const Outcome<std::optional<StoredAccount>> existing = storage.accounts().find(*userName);
    if (!existing.ok())
        return existing.error();
    if (existing.value())
        return AccountCreation::NameTaken;
    const std::optional<QByteArray> hash = hashPassword(turn, password);
    // A failed hash is reported as a storage error.
    if (!hash)
        return ServiceError::Storage;
    return storage.accounts().create(*userName, *hash);
}
