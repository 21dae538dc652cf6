// The journal's notices to the cashier: kept from the store of the sale they tell of until
// their message was answered (a stop in between leaves them for the next start), each
// shown once, and only for a sale the database holds finished.
#include "DiarioImpressora.h"

#include "Aplicacao.h"
#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "IniFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMap>
#include <QSqlQuery>

#include <optional>

namespace DiarioImpressora {

namespace {

Q_LOGGING_CATEGORY(lcAviso, "pdv.aviso")

// One section a sale ("VENDA<id>"), its message's lines as LINHA1, LINHA2 ...
QString ArquivoDosAvisos() { return CaminhoLocal(QStringLiteral("AvisosAoCaixa.ini")); }
const QString cPrefixo = QStringLiteral("VENDA");

// The messages of this run, kept also where the file could not be written.
QMap<int, QString>& DestaExecucao()
{
    static QMap<int, QString> avisos;
    return avisos;
}

QMap<int, QString> LeArquivo()
{
    QMap<int, QString> avisos;
    QFile f(ArquivoDosAvisos());
    if (!f.open(QIODevice::ReadOnly))
        return avisos;
    const TIniFile ini = TIniFile::DoTexto(QString::fromUtf8(f.readAll()));
    for (const QString& secao : ini.ReadSections()) {
        bool ok = false;
        const int id = secao.startsWith(cPrefixo, Qt::CaseInsensitive) ? secao.mid(cPrefixo.size()).toInt(&ok) : 0;
        if (!ok || id <= 0)
            continue;
        QStringList linhas;
        const int n = int(ini.ReadSection(secao).size());
        for (int i = 1; i <= n; ++i)
            linhas << ini.ReadString(secao, QStringLiteral("LINHA%1").arg(i));
        if (!linhas.isEmpty())
            avisos.insert(id, linhas.join(u'\r'));
    }
    return avisos;
}

void GravaArquivo(const QMap<int, QString>& Avisos)
{
    if (Avisos.isEmpty()) {
        if (QFile::exists(ArquivoDosAvisos())) {
            if (!QFile::remove(ArquivoDosAvisos()))
                throw Exception(QStringLiteral("Não foi possível apagar o arquivo \"%1\"").arg(ArquivoDosAvisos()));
            SincronizaPasta(ArquivoDosAvisos());
        }
        return;
    }
    TIniFile ini = TIniFile::DoTexto(QString());
    for (auto a = Avisos.cbegin(); a != Avisos.cend(); ++a) {
        const QString secao = cPrefixo + QString::number(a.key());
        // One line a key: the message's own line breaks are the keys.
        const QStringList linhas = QString(a.value()).replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r').split(u'\r');
        for (int i = 0; i < linhas.size(); ++i)
            ini.WriteString(secao, QStringLiteral("LINHA%1").arg(i + 1), linhas[i]);
    }
    GravaArquivoInteiro(ArquivoDosAvisos(), ini.Texto().toUtf8());
}

// The sale's status in the database; none when it is not there.
std::optional<QString> Situacao(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    ConsultaBanco::Executa(q, QStringLiteral("select STATUS_VENDA from ECF_VENDA_CABECALHO where ID = ?"), {IdVenda});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

QMap<int, QString> Todos()
{
    QMap<int, QString> avisos = LeArquivo();
    for (auto a = DestaExecucao().cbegin(); a != DestaExecucao().cend(); ++a)
        avisos.insert(a.key(), a.value());
    return avisos;
}

void EsqueceAviso(int IdVenda)
{
    DestaExecucao().remove(IdVenda);
    try {
        QMap<int, QString> avisos = LeArquivo();
        if (avisos.remove(IdVenda) > 0)
            GravaArquivo(avisos);
    } catch (...) {
        qCWarning(lcAviso) << "aviso da venda" << IdVenda << "não esquecido:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

}  // namespace

void AnotaAviso(int IdVenda, const QString& Texto)
{
    DestaExecucao().insert(IdVenda, Texto);
    try {
        QMap<int, QString> avisos = LeArquivo();
        avisos.insert(IdVenda, Texto);
        GravaArquivo(avisos);
    } catch (...) {
        qCWarning(lcAviso) << "aviso da venda" << IdVenda << "não anotado:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

void MostraAvisos()
{
    const QMap<int, QString> avisos = Todos();
    for (auto a = avisos.cbegin(); a != avisos.cend(); ++a) {
        std::optional<QString> situacao;
        try {
            situacao = Situacao(a.key());
        } catch (...) {
            qCWarning(lcAviso) << "aviso da venda" << a.key()
                               << "guardado: banco ilegível:" << TAplicacao::MensagemDe(std::current_exception());
            return;
        }
        if (situacao == QLatin1String("A"))
            continue;  // its store is still to come
        if (situacao != QLatin1String("F")) {
            qCWarning(lcAviso).noquote() << "aviso da venda" << a.key() << "descartado: venda"
                                         << (situacao ? QStringLiteral("na situação ") + *situacao
                                                      : QStringLiteral("fora do banco"));
            EsqueceAviso(a.key());
            continue;
        }
        Dialogs::Informacao(a.value());
        EsqueceAviso(a.key());
    }
}

QList<int> AvisosPendentes() { return Todos().keys(); }

}  // namespace DiarioImpressora
