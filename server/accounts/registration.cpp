#include "accounts/registration.h"

#include "accounts/credentials.h"

Outcome<AccountCreation> registerAccount(Storage &storage, const QString &userName, const QString &password)
{
    const Outcome<std::optional<StoredAccount>> existing = storage.findAccount(userName);
    if (!existing.ok())
        return existing.error();
    if (existing.value())
        return AccountCreation::NameTaken;
    const std::optional<QByteArray> hash = hashPassword(password);
    if (!hash)
        return ServiceError::Storage;
    return storage.createAccount(userName, *hash);
}
