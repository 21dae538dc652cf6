/*
 * Keeps one login and password pair in a small INI file, which Grava writes and Le reads back. Le
 * answers with an empty pair when it does not accept the file, so a caller tests Vazia instead of
 * handling an error.
 */
#include "ConfirmacaoAutomatica.h"

#include "Caminhos.h"
#include "IniFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace {
QString Arquivo() { return CaminhoLocal(QStringLiteral("ConfirmacaoAutomatica.ini")); }
const QFileDevice::Permissions Outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther;
}  // namespace

ConfirmacaoAutomatica::TCredenciais ConfirmacaoAutomatica::Le()
{
    const QFileInfo info(Arquivo());
    // One group or other read or write bit is enough to refuse the file: mode 0640 gives the empty
    // pair, 0600 is read.
    if (!info.isFile() || (info.permissions() & Outros))
        return {};
    TIniFile ini(Arquivo());
    return {ini.ReadString(QStringLiteral("CONFIRMACAO"), QStringLiteral("LOGIN")),
            ini.ReadString(QStringLiteral("CONFIRMACAO"), QStringLiteral("SENHA"))};
}

void ConfirmacaoAutomatica::Grava(const TCredenciais& Credenciais)
{
    QFile f(Arquivo());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The mode is narrowed while the file is still empty, before the password goes into it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(("[CONFIRMACAO]\r\nLOGIN=" + Credenciais.Login + "\r\nSENHA=" + Credenciais.Senha + "\r\n").toUtf8());
}
