#include "accounts/registration.h"

#include "accounts/credentials.h"
#include "storage/storage.h"

Outcome<AccountCreation> registerAccount(Storage &storage, const WorkTurns::Turn &turn, const QString &userName,
                                        const QString &password)
{
    const Outcome<std::optional<StoredAccount>> existing = storage.accounts().find(userName);
    if (!existing.ok())
        return existing.error();
    if (existing.value())
        return AccountCreation::NameTaken;
    const std::optional<QByteArray> hash = hashPassword(turn, password);
    if (!hash)
        return ServiceError::Storage;
    return storage.accounts().create(userName, *hash);
}
