// The journal's notices to the cashier: kept from the store of the sale they tell of until
// their message was answered (a stop in between leaves them for the next start), each
// shown once, and only for a sale the database holds finished. A notice names its sale
// and what ties it to the sale's row (its coupon and printer); its message is made from
// that row, never from the file.
#include "DiarioImpressora.h"

#include "Aplicacao.h"
#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "ConsultaBanco.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "UCaixa.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QSqlQuery>

#include <optional>

namespace DiarioImpressora {

namespace {

Q_LOGGING_CATEGORY(lcAviso, "pdv.aviso")

// One section a sale ("VENDA<id>": COO, SERIE); a notice answered gets a section
// "MOSTRADO<id>" appended, and the file goes once no notice is left.
QString ArquivoDosAvisos() { return CaminhoLocal(QStringLiteral("AvisosAoCaixa.ini")); }
const QString cPrefixo = QStringLiteral("VENDA");
const QString cMostrado = QStringLiteral("MOSTRADO");

// The till keeps a notice or two at a time (one a stop left, one of a sale that waits
// for its store): a larger file is none the till wrote, and is not read.
constexpr qint64 cLimiteArquivo = 16 * 1024;

// What ties a notice to its sale's row.
struct TAviso {
    int Coo = 0;
    QString Serie;
};

// The notices of this run, kept also where the file could not be written.
QMap<int, TAviso>& DestaExecucao()
{
    static QMap<int, TAviso> avisos;
    return avisos;
}

// The file read: its notices not yet answered, and the sections that are no notice the
// till wrote (a notice without its coupon or printer, a section of no sale).
struct TArquivoAvisos {
    QMap<int, TAviso> Avisos;
    QStringList Estranhas;
};

// The file set aside under a name of its own, with Motivo in the log; the till goes on
// without it.
void PoeDeLado(const QString& Motivo)
{
    const QString nome = ArquivoDosAvisos();
    const QString base = QFileInfo(nome).path() + QStringLiteral("/AvisosAoCaixa-recusado-") +
                         Agora().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString deLado = base + QStringLiteral(".ini");
    for (int n = 2; QFileInfo::exists(deLado) && n < 100; ++n)
        deLado = base + QStringLiteral("-%1.ini").arg(n);
    if (QFile::rename(nome, deLado)) {
        SincronizaPasta(nome);
        qCWarning(lcAviso).noquote() << "AvisosAoCaixa.ini posto de lado como" << QFileInfo(deLado).fileName() + u':'
                                     << Motivo;
    } else {
        qCWarning(lcAviso).noquote() << "AvisosAoCaixa.ini não pôde ser posto de lado (" + Motivo + u')';
    }
}

// The file as the till wrote it; none when it is not there or was set aside (too large).
std::optional<TArquivoAvisos> LeArquivo()
{
    const QString nome = ArquivoDosAvisos();
    if (!ExisteNota(nome))
        return std::nullopt;
    if (const qint64 tamanho = QFileInfo(nome).size(); tamanho > cLimiteArquivo) {
        PoeDeLado(QStringLiteral("%1 bytes, acima do limite de %2: não foi lido").arg(tamanho).arg(cLimiteArquivo));
        return std::nullopt;
    }
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcAviso).noquote() << "AvisosAoCaixa.ini não lido:" << f.errorString();
        return std::nullopt;
    }
    const TIniFile ini = TIniFile::DoTexto(QString::fromUtf8(f.read(cLimiteArquivo)));
    TArquivoAvisos arquivo;
    QList<int> mostrados;
    for (const QString& secao : ini.ReadSections()) {
        bool ok = false;
        if (secao.startsWith(cMostrado, Qt::CaseInsensitive)) {
            const int id = secao.mid(cMostrado.size()).toInt(&ok);
            if (ok && id > 0) {
                mostrados << id;
                continue;
            }
        } else if (secao.startsWith(cPrefixo, Qt::CaseInsensitive)) {
            const int id = secao.mid(cPrefixo.size()).toInt(&ok);
            TAviso a;
            a.Coo = ini.ReadInteger(secao, QStringLiteral("COO"));
            a.Serie = ini.ReadString(secao, QStringLiteral("SERIE")).trimmed();
            if (ok && id > 0 && a.Coo > 0 && !a.Serie.isEmpty()) {
                arquivo.Avisos.insert(id, a);
                continue;
            }
        }
        arquivo.Estranhas << secao.left(40);
    }
    for (const int id : std::as_const(mostrados))
        arquivo.Avisos.remove(id);
    return arquivo;
}

void GravaArquivo(const QMap<int, TAviso>& Avisos)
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
        ini.WriteInteger(secao, QStringLiteral("COO"), a->Coo);
        ini.WriteString(secao, QStringLiteral("SERIE"), a->Serie);
    }
    GravaArquivoInteiro(ArquivoDosAvisos(), ini.Texto().toUtf8());
}

// The sale a notice tells of, as the database holds it.
struct TVendaDoAviso {
    QString Situacao;
    int Coo = 0;
    QString Serie;
    Currency Troco;
};
std::optional<TVendaDoAviso> VendaDoAviso(int IdVenda)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q, QStringLiteral("select STATUS_VENDA, COO, SERIE_ECF, TROCO from ECF_VENDA_CABECALHO where ID = ?"),
                           {IdVenda});
    if (!q.next())
        return std::nullopt;
    return TVendaDoAviso{q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                         ConsultaBanco::Moeda(q.value(3))};
}

// The message of a sale the start stored paid from the printer: its coupon, the payments
// and the change stored with it.
QString Mensagem(int IdVenda, const TVendaDoAviso& Venda)
{
    QSqlQuery q(ConsultaBanco::Local());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ConsultaBanco::Executa(q,
                           QStringLiteral("select T.DESCRICAO, P.VALOR from ECF_TOTAL_TIPO_PGTO P left join "
                                          "ECF_TIPO_PAGAMENTO T on T.ID = P.ID_ECF_TIPO_PAGAMENTO where "
                                          "P.ID_ECF_VENDA_CABECALHO = ? and coalesce(P.ESTORNO, 'N') <> 'S' order by P.ID"),
                           {IdVenda});
    QStringList pagamentos;
    while (q.next())
        pagamentos << q.value(0).toString().trimmed() + QStringLiteral(" R$ ") +
                          FormatCurr(QStringLiteral("#,##0.00"), ConsultaBanco::Moeda(q.value(1)));
    QString texto = pagamentos.join(QStringLiteral(", "));
    if (Venda.Troco > Currency())
        texto += QStringLiteral("; troco R$ ") + FormatCurr(QStringLiteral("#,##0.00"), Venda.Troco);
    return TFCaixa::MensagemCupomPagoNaRetomada(Venda.Coo, texto);
}

// The notices, of the file and of this run, each with its sale: those of a sale finished
// (to show) or open (to wait for its store) whose coupon and printer are the notice's.
// A file with anything else is set aside, naming it, and written again with those.
// Raises when the database cannot be read.
QMap<int, std::pair<TAviso, TVendaDoAviso>> Todos()
{
    QMap<int, TAviso> avisos;
    const std::optional<TArquivoAvisos> arquivo = LeArquivo();
    if (arquivo)
        avisos = arquivo->Avisos;
    for (auto a = DestaExecucao().cbegin(); a != DestaExecucao().cend(); ++a)
        avisos.insert(a.key(), a.value());
    QStringList estranhos = arquivo ? arquivo->Estranhas : QStringList();
    QMap<int, std::pair<TAviso, TVendaDoAviso>> validos;
    for (auto a = avisos.cbegin(); a != avisos.cend(); ++a) {
        const std::optional<TVendaDoAviso> venda = VendaDoAviso(a.key());
        QString motivo;
        if (!venda)
            motivo = QStringLiteral("fora do banco");
        else if (venda->Situacao != QLatin1String("F") && venda->Situacao != QLatin1String("A"))
            motivo = QStringLiteral("na situação ") + venda->Situacao;
        else if (venda->Coo != a->Coo || venda->Serie.compare(a->Serie, Qt::CaseInsensitive) != 0)
            motivo = QStringLiteral("do cupom %1 da impressora %2, não %3 de %4")
                         .arg(venda->Coo)
                         .arg(venda->Serie, QString::number(a->Coo), a->Serie.left(40));
        if (motivo.isEmpty()) {
            validos.insert(a.key(), {a.value(), *venda});
            continue;
        }
        DestaExecucao().remove(a.key());
        estranhos << QStringLiteral("venda %1 %2").arg(a.key()).arg(motivo);
    }
    if (!estranhos.isEmpty()) {
        if (arquivo)
            PoeDeLado(QStringLiteral("avisos que não são de vendas deste caixa: ") + estranhos.join(QStringLiteral("; ")));
        else
            qCWarning(lcAviso).noquote() << "avisos descartados:" << estranhos.join(QStringLiteral("; "));
        QMap<int, TAviso> restantes;
        for (auto v = validos.cbegin(); v != validos.cend(); ++v)
            restantes.insert(v.key(), v->first);
        try {
            GravaArquivo(restantes);
        } catch (...) {
            qCWarning(lcAviso) << "avisos não regravados:" << TAplicacao::MensagemDe(std::current_exception());
        }
    }
    return validos;
}

// The notice of IdVenda answered: noted at the file's end (a few bytes, however many the
// file holds), or the file gone with the last one.
void EsqueceAviso(int IdVenda, bool Ultimo)
{
    DestaExecucao().remove(IdVenda);
    try {
        if (!QFile::exists(ArquivoDosAvisos()))
            return;
        if (Ultimo)
            GravaArquivo({});
        else
            AcrescentaArquivo(ArquivoDosAvisos(), (u'[' + cMostrado + QString::number(IdVenda) + QStringLiteral("]\r\n")).toUtf8());
    } catch (...) {
        qCWarning(lcAviso) << "aviso da venda" << IdVenda << "não esquecido:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

}  // namespace

void AnotaAviso(int IdVenda)
{
    try {
        const std::optional<TVendaDoAviso> venda = VendaDoAviso(IdVenda);
        if (!venda)
            throw Exception(QStringLiteral("a venda não está no banco"));
        const TAviso aviso{venda->Coo, venda->Serie};
        DestaExecucao().insert(IdVenda, aviso);
        QMap<int, TAviso> avisos;
        if (const std::optional<TArquivoAvisos> arquivo = LeArquivo())
            avisos = arquivo->Avisos;
        avisos.insert(IdVenda, aviso);
        GravaArquivo(avisos);
    } catch (...) {
        qCWarning(lcAviso) << "aviso da venda" << IdVenda << "não anotado:" << TAplicacao::MensagemDe(std::current_exception());
    }
}

void MostraAvisos()
{
    QMap<int, std::pair<TAviso, TVendaDoAviso>> avisos;
    try {
        avisos = Todos();
    } catch (...) {
        qCWarning(lcAviso) << "avisos guardados: banco ilegível:" << TAplicacao::MensagemDe(std::current_exception());
        return;
    }
    int restantes = int(avisos.size());
    for (auto a = avisos.cbegin(); a != avisos.cend(); ++a) {
        // A program asked to end shows nothing more: what is left waits for the next start.
        if (TAplicacao::Terminated())
            return;
        if (a->second.Situacao != QLatin1String("F"))
            continue;  // its store is still to come
        QString mensagem;
        try {
            mensagem = Mensagem(a.key(), a->second);
        } catch (...) {
            qCWarning(lcAviso) << "aviso da venda" << a.key()
                               << "guardado: banco ilegível:" << TAplicacao::MensagemDe(std::current_exception());
            return;
        }
        Dialogs::Informacao(mensagem);
        // A box closed by the end of the program was not answered.
        if (TAplicacao::Terminated())
            return;
        EsqueceAviso(a.key(), --restantes == 0);
    }
}

QList<int> AvisosPendentes()
{
    QMap<int, TAviso> avisos;
    if (const std::optional<TArquivoAvisos> arquivo = LeArquivo())
        avisos = arquivo->Avisos;
    for (auto a = DestaExecucao().cbegin(); a != DestaExecucao().cend(); ++a)
        avisos.insert(a.key(), a.value());
    return avisos.keys();
}

}  // namespace DiarioImpressora
