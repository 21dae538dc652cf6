// The component's operations on events, voidings, the CSC and the distribution of documents.
#include "ZIVoNFe.h"

#include "EnvEventoNFe.h"
#include "NFe.h"
#include "NFeWebServices.h"
#include "Relogio.h"
#include "RetEnvEventoNFe.h"
#include "Textos.h"
#include "ZIVoDFeDANFeReport.h"
#include "ZIVoNFeNotasFiscais.h"

// Gives the print component by reference and raises EZIVoNFeException when none is attached, so
// the print methods below can chain a call without testing for null.
TZIVoDFeDANFeReport& TZIVoNFe::DANFEAssociado() const
{
    if (!DANFE())
        throw EZIVoNFeException(QStringLiteral("Componente DANFE não associado."));
    return *DANFE();
}

// The document model is not a parameter: it comes from the general configuration, which must be
// set before the call. The result is true whenever Inutiliza returns, so callers can learn of a
// failure only through an exception.
bool TZIVoNFe::Inutilizar(const QString& ACNPJ, const QString& AJustificativa, int AAno, int ASerie, int ANumInicial,
                          int ANumFinal)
{
    WebServices().Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                            ANumFinal);
    return true;
}

// Cancels every loaded note, sending one batch per note, all under the same ALote. Each note is
// first looked up at the service, because the event takes its key and protocol from that
// consultation. Nothing is undone on failure: if the third of five notes raises, the first two
// have already been sent.
bool TZIVoNFe::Cancelamento(const QString& AJustificativa, int ALote)
{
    TNotasFiscais& Notas = NotasFiscais();
    if (Notas.Count() <= 0)
        GerarException(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!"));
    TNFeConsulta& Consulta = WebServices().Consulta();
    for (int i = 0; i < Notas.Count(); ++i) {
        Consulta.SetNFeChave(Notas[i].NumID());
        if (!Consulta.Executar())
            GerarException(Consulta.Msg());

        const QString Chave = Consulta.NFeChave();
        // Leaves only the current note's event in the batch. Without this the second pass would
        // send the first note's event again, and the 21st would break the limit of 20 in
        // EnviarEvento.
        EventoNFe().Evento.Clear();
        TInfEvento& E = EventoNFe().Evento.New().InfEvento;
        // In the 44-digit access key the first two digits are the state code and the 14 digits
        // from offset 6 are the issuer's CNPJ, so a key starting with 35 gives cOrgao 35.
        E.CNPJ = Chave.mid(6, 14);
        E.SetcOrgao(Chave.left(2).toInt());
        E.dhEvento = Agora();
        E.tpEvento = teCancelamento;
        E.chNFe = Chave;
        E.detEvento.nProt = Consulta.Protocolo;
        E.detEvento.xJust = AJustificativa;
        try {
            EnviarEvento(ALote);
        } catch (const std::exception&) {
            // Raises with the reason held in the event's return; the text of the caught exception
            // is dropped.
            GerarException(WebServices().EnvEvento().EventoRetorno().xMotivo);
        }
    }
    return true;
}

// Completes the events already in EventoNFe and sends them as one batch of 1 to 20. Gaps are
// filled in the events themselves, so the caller sees the completed values afterwards.
bool TZIVoNFe::EnviarEvento(qint64 idLote)
{
    TInfEventoCollection& Eventos = EventoNFe().Evento;
    if (Eventos.Count() <= 0)
        GerarException(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (Eventos.Count() > 20)
        GerarException(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade "
                                      "atual: ") +
                       QString::number(Eventos.Count()));
    TWebServices& WS = WebServices();
    WS.EnvEvento().idLote = idLote;
    TNotasFiscais& Notas = NotasFiscais();
    for (int i = 0; i < Eventos.Count(); ++i) {
        TInfEvento& E = Eventos[i].InfEvento;
        // Zero means the sequence number was not given, and the first event of its kind is number
        // 1; any other value is kept.
        if (E.nSeqEvento == 0)
            E.nSeqEvento = 1;
        E.tpAmb = Configuracoes().WebServices().Ambiente();
        // With no notes loaded there is nothing to complete from, so the caller must have supplied
        // the key, the CNPJ and, for a cancellation, the protocol.
        if (Notas.Count() <= 0)
            continue;

        const QString Chave = SoNumeros(E.chNFe);
        // An event without a key belongs to the first loaded note. Otherwise the digits of its key
        // must equal the NumID of a loaded note.
        NotaFiscal* Nota = Chave.isEmpty() ? &Notas[0] : nullptr;
        for (int n = 0; !Nota && n < Notas.Count(); ++n)
            if (Notas[n].NumID() == Chave)
                Nota = &Notas[n];
        if (!Nota) {
            GerarException(QStringLiteral("Não existe NFe com a chave [") + Chave + QStringLiteral("] carregada"));
            // Nota is null here, so the lines below must not be reached for this event.
            continue;
        }
        if (E.CNPJ.trimmed().isEmpty())
            E.CNPJ = Nota->NFe().Emit.CNPJCPF;
        if (Chave.isEmpty())
            E.chNFe = Nota->NumID();
        // A cancellation must quote the authorisation protocol. It is sought from the cheapest
        // source on: the event, then the loaded note's procNFe, and only then a consultation at
        // the service. The key has to be filled in before this point, because the consultation
        // uses it.
        if (E.tpEvento == teCancelamento && E.detEvento.nProt.trimmed().isEmpty()) {
            E.detEvento.nProt = Nota->NFe().procNFe.nProt;
            if (E.detEvento.nProt.trimmed().isEmpty()) {
                TNFeConsulta& Consulta = WS.Consulta();
                Consulta.SetNFeChave(E.chNFe);
                if (!Consulta.Executar())
                    GerarException(Consulta.Msg());
                E.detEvento.nProt = Consulta.Protocolo;
            }
        }
    }
    const bool Resultado = WS.EnvEvento().Executar();
    if (!Resultado)
        GerarException(WS.EnvEvento().Msg());
    return Resultado;
}

// Rebuilds the shared event list from the correction letters and hands it to EnviarEvento. Events
// added earlier are lost, and with no letters the list stays empty, which EnviarEvento reports as
// an error.
bool TZIVoNFe::EnviarCartaCorrecao(qint64 idLote)
{
    TInfEventoCollection& Eventos = EventoNFe().Evento;
    Eventos.Clear();
    const TInfEventoCollection& Cartas = CartaCorrecao().CCe.Evento;
    for (int i = 0; i < Cartas.Count(); ++i) {
        const TInfEvento& C = Cartas[i].InfEvento;
        TInfEvento& E = Eventos.New().InfEvento;
        E.id = C.id;
        E.SetcOrgao(C.cOrgao());
        E.tpAmb = C.tpAmb;
        E.CNPJ = C.CNPJ;
        E.chNFe = C.chNFe;
        E.dhEvento = C.dhEvento;
        E.nSeqEvento = C.nSeqEvento;
        E.versaoEvento = C.versaoEvento;
        E.detEvento.versao = C.detEvento.versao;
        E.detEvento.descEvento = C.detEvento.descEvento;
        E.detEvento.SetxCondUso(C.detEvento.xCondUso());
        E.detEvento.xCorrecao = C.detEvento.xCorrecao;
        // The type is set here and not copied, so whatever type the letter carries, it goes out as
        // a correction.
        E.tpEvento = teCCe;
    }
    return EnviarEvento(idLote);
}

bool TZIVoNFe::AdministrarCSC(const QString& ARaizCNPJ, TpcnIndOperacao AIndOP, int AIdCSC, const QString& ACodigoCSC)
{
    TAdministrarCSCNFCe& Adm = WebServices().AdministrarCSCNFCe();
    Adm.RaizCNPJ = ARaizCNPJ;
    Adm.indOP = AIndOP;
    Adm.idCsc = AIdCSC;
    Adm.codigoCsc = ACodigoCSC;
    const bool Resultado = Adm.Executar();
    if (!Resultado)
        GerarException(Adm.Msg());
    return Resultado;
}

// Common path of the three searches below, each of which fills one of AultNSU, ANSU and AchNFe and
// passes the others empty. All three are assigned on every call, so a criterion from an earlier
// search cannot linger in the service object.
bool TZIVoNFe::DistribuicaoDFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU, const QString& ANSU,
                               const QString& AchNFe)
{
    TDistribuicaoDFe& Dist = WebServices().DistribuicaoDFe();
    Dist.cUFAutor = AcUFAutor;
    Dist.CNPJCPF = ACNPJCPF;
    Dist.ultNSU = AultNSU;
    Dist.NSU = ANSU;
    Dist.chNFe = AchNFe;
    const bool Resultado = Dist.Executar();
    if (!Resultado)
        GerarException(Dist.Msg());
    return Resultado;
}

bool TZIVoNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& AultNSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, QString(), QString());
}

bool TZIVoNFe::DistribuicaoDFePorNSU(int AcUFAutor, const QString& ACNPJCPF, const QString& ANSU)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), ANSU, QString());
}

bool TZIVoNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString& ACNPJCPF, const QString& AchNFe)
{
    return DistribuicaoDFe(AcUFAutor, ACNPJCPF, QString(), QString(), AchNFe);
}

void TZIVoNFe::ImprimirEvento() { DANFEAssociado().ImprimirEVENTO(); }

void TZIVoNFe::ImprimirEventoPDF() { DANFEAssociado().ImprimirEVENTOPDF(); }

void TZIVoNFe::ImprimirInutilizacao() { DANFEAssociado().ImprimirINUTILIZACAO(); }

void TZIVoNFe::ImprimirInutilizacaoPDF() { DANFEAssociado().ImprimirINUTILIZACAOPDF(); }

// Prints the event to PDF and mails it along with the caller's attachments. The mail component is
// checked first, so no PDF is produced when it cannot be sent.
void TZIVoNFe::EnviarEmailEvento(const QString& sPara, const QString& sAssunto, const QStringList& sMensagem,
                                 const QStringList& sCC, const QStringList& Anexos, const QStringList& sReplyTo)
{
    if (!MAIL())
        throw EZIVoNFeException(QStringLiteral("Componente ZIVoMail não associado"));
    QStringList Anexa = Anexos;
    ImprimirEventoPDF();
    QString Pasta = DANFEAssociado().PathPDF();
    if (!Pasta.endsWith(u'/') && !Pasta.endsWith(u'\\'))
        Pasta += u'/';
    // The attachment name is rebuilt from the digits of the first event's id, so "ID110111" would
    // give "110111-procEventoNFe.pdf". It must match the name under which the PDF was written, and
    // later events in the list are not considered.
    const QString Id = EventoNFe().Evento.Count() > 0 ? SoNumeros(EventoNFe().Evento[0].InfEvento.id) : QString();
    Anexa << Pasta + Id + QStringLiteral("-procEventoNFe.pdf");
    EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexa, nullptr, QString(), sReplyTo);
}
