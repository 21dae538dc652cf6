/*
 * Starts the real program as a child process, waits until that process holds the single-instance
 * lock, and then runs the start routine inside the test process, which must show one message and
 * return 0. The order matters: the schema version and the connection files are in place before the
 * child starts, and the child must own the lock before the second start is tried. Both starts
 * compete for one lock file, so the kernel's lock table tells who owns it.
 */
#include "BibliotecaBanco.h"
#include "DialogosTeste.h"
#include "InstanciaUnica.h"
#include "Principal.h"
#include "ProgramaTeste.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <sys/stat.h>

namespace {

class Principal : public TesteInicio {};

// True when process Pid holds the lock file Caminho (an flock lock in /proc/locks).
bool TemATrava(qint64 Pid, const QString& Caminho)
{
    // The lock table identifies a file by inode and not by path; a lock file that does not exist
    // yet counts as not held.
    struct stat st;
    if (::stat(QFile::encodeName(Caminho).constData(), &st) != 0)
        return false;
    QFile travas("/proc/locks");
    if (!travas.open(QIODevice::ReadOnly))
        return false;
    // The leading colon makes the match cover the whole inode: a field ending in ":1234" does not
    // match inode 234.
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& linha : travas.readAll().split('\n')) {
        const QList<QByteArray> campos = linha.simplified().split(' ');
        // A row such as "1: FLOCK ADVISORY WRITE 812 08:01:1234 0 EOF" has the process at index 4
        // and device with inode at index 5. A process still waiting has "->" at index 1, so it is
        // not taken for the holder.
        if (campos.size() >= 6 && campos[1] == "FLOCK" && campos[4] == QByteArray::number(Pid) && campos[5].endsWith(inode))
            return true;
    }
    return false;
}

TEST_F(Principal, SegundaCopiaAvisaETermina)
{
    EscreveIni("FIREBIRD", "FIREBIRD");
    const QString banco = BancoFirebird();
    {
        // The schema is at the program's version: the start needs no reference database.
        QSqlDatabase db = BancoDados::AbreFirebird("versao", banco);
        QSqlQuery q(db);
        q.prepare("INSERT INTO VERSAO (VBANCO) VALUES (?)");
        q.addBindValue(Biblioteca::VersaoExecutavel());
        EXPECT_TRUE(q.exec());
        db.close();
    }
    // Qt wants a connection removed only after its QSqlDatabase and QSqlQuery objects are gone,
    // hence the inner block above.
    QSqlDatabase::removeDatabase("versao");
    Escreve("Firebird_DBExpress_conn.txt", "Database=" + banco.toUtf8() + "\r\nUser_Name=SYSDBA\r\n");
    Escreve("Firebird_Balcao_conn.txt", "Database=" + BancoFirebird("backoffice").toUtf8() + "\r\nUser_Name=SYSDBA\r\n");

    // The first copy: the program itself, on the same program folder, up to its sale screen.
    QProcess primeira;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.remove("FIREBIRD");
    primeira.setProcessEnvironment(ambiente);
    primeira.setProcessChannelMode(QProcess::ForwardedChannels);
    primeira.start(QStringLiteral(PDV_EXECUTAVEL), {});
    ASSERT_TRUE(primeira.waitForStarted(10000));
    const QString trava = TInstanciaUnica("InstanciaIniciada").Caminho();
    QElapsedTimer relogio;
    relogio.start();
    // Ends when the lock is taken, the child dies or 30 seconds pass; the assertion below tells
    // the first case from the other two.
    while (!TemATrava(primeira.processId(), trava) && primeira.state() == QProcess::Running && relogio.elapsed() < 30000)
        QThread::msleep(50);
    ASSERT_TRUE(TemATrava(primeira.processId(), trava)) << "a primeira cópia não tomou a trava";

    TDialogosRoteiro dialogos;
    dialogos.Mensagem(Dialogs::mrOk, "Você não pode executar outra cópia do aplicativo.");
    EXPECT_EQ(RotinaPrincipal(), 0);
    ASSERT_EQ(dialogos.Mostrados().size(), 1);
    EXPECT_EQ(dialogos.Mostrados()[0].Titulo, "Informação do Sistema");
    EXPECT_EQ(dialogos.Mostrados()[0].Icone, Dialogs::icInformacao);

    // The first copy goes on, still holding the lock.
    EXPECT_FALSE(primeira.waitForFinished(1500));
    EXPECT_EQ(primeira.state(), QProcess::Running);
    EXPECT_TRUE(TemATrava(primeira.processId(), trava));
    // The child would go on running, so it is killed and then waited for; its lock goes with the
    // process.
    primeira.kill();
    primeira.waitForFinished(10000);
}

}  // namespace
