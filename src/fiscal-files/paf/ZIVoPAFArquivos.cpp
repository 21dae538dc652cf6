// TZIVoPAF: the files of one writer (N, V, W, Z and the TITP table) and the groups of
// the registers file written by the F, T, M, L, G and J writers.
#include "ZIVoPAF.h"

#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoAAC.h"

#include <QFileInfo>
#include <QVariant>

namespace {
// Destino takes Valor when it is empty.
void Completa(QString& Destino, const QString& Valor)
{
    if (Destino.isEmpty())
        Destino = Valor;
}

// A group of the registers file: when its list holds records, Escreve adds its lines and
// the writer appends them to the file.
void Grupo(TZIVoPAFEscritor& Escritor, int Registros, const std::function<void()>& Escreve)
{
    // Leaving here also skips WriteBuffer, so an empty group does not touch the file.
    if (Registros == 0)
        return;
    Escreve();
    Escritor.WriteBuffer();
}
}  // namespace

bool TZIVoPAF::SaveToFile_N(const QString& Arquivo)
{
    TPAF_N& n = *FPAF_N;
    // Filled by escreve and read again by depoisDeAssinar. This works because
    // SalvaArquivoDeUmEscritor sets the writer's resolved name before it runs the first and calls
    // the second later.
    QString nome;
    auto escreve = [&] {
        if (FAAC) {
            const TZIVoECFIdentificacaoPAF& id = FAAC->IdentPAF();
            Completa(n.RegistroN1.CNPJ, id.Empresa.CNPJ());
            Completa(n.RegistroN1.IE, id.Empresa.IE());
            Completa(n.RegistroN1.IM, id.Empresa.IM());
            Completa(n.RegistroN1.RAZAOSOCIAL, id.Empresa.RazaoSocial);
            Completa(n.RegistroN2.LAUDO, id.NumeroLaudo);
            Completa(n.RegistroN2.NOME, id.Paf.Nome);
            Completa(n.RegistroN2.VERSAO, id.Paf.Versao());
            // The caller's own N3 list is replaced only when the AAC has files to offer; otherwise
            // it is written as it stands.
            if (id.OutrosArquivos.Count() > 0) {
                n.RegistroN3.Clear();
                for (int i = 0; i < id.OutrosArquivos.Count(); ++i) {
                    TRegistroN3& n3 = n.RegistroN3.New();
                    n3.NOME_ARQUIVO = id.OutrosArquivos[i].Nome();
                    n3.MD5 = Trim(id.OutrosArquivos[i].MD5());
                }
            }
        }
        nome = n.NomeArquivo();
        n.WriteRegistroN1();
        n.WriteRegistroN2();
        if (n.RegistroN3.Count() > 0)
            n.WriteRegistroN3();
        n.WriteRegistroN9();
    };
    // Runs before the writer's LimpaRegistros, so the N3 records just written can still be copied
    // back to the AAC.
    auto depoisDeAssinar = [&] {
        if (!FAAC)
            return;
        TZIVoECFIdentificacaoPAF& id = FAAC->IdentPAF();
        id.OutrosArquivos.Clear();
        for (int i = 0; i < n.RegistroN3.Count(); ++i) {
            const TRegistroN3& n3 = n.RegistroN3.Items(i);
            // Add returns the index of the new entry, which is used at once to set its digest.
            id.OutrosArquivos[id.OutrosArquivos.Add(n3.NOME_ARQUIVO)].SetMD5(n3.MD5);
        }
        // Taken after the signing step, so with AssinarArquivo on the digest covers the signature
        // as well. GetZIVoEAD is used here even when OnPAFCalcEAD did the signing.
        const QString md5 = GetZIVoEAD()->MD5FromFile(nome);
        // Only the last part of the name is kept: "/dados/lista.txt" gives "lista.txt".
        id.ArquivoListaAutenticados.SetNome(QFileInfo(nome).fileName());
        FAAC->AtualizarMD5(md5);
    };
    return SalvaArquivoDeUmEscritor(Arquivo, n, escreve, depoisDeAssinar);
}

bool TZIVoPAF::SaveToFile_V(const QString& Arquivo)
{
    return SalvaArquivoDeUmEscritor(Arquivo, *FPAF_V, [this] { FPAF_V->WriteRegistroV1(); });
}

bool TZIVoPAF::SaveToFile_W(const QString& Arquivo)
{
    return SalvaArquivoDeUmEscritor(Arquivo, *FPAF_W, [this] { FPAF_W->WriteRegistroW1(); });
}

bool TZIVoPAF::SaveToFile_Z(const QString& Arquivo)
{
    return SalvaArquivoDeUmEscritor(Arquivo, *FPAF_Z, [this] { FPAF_Z->WriteRegistroZ1(); });
}

bool TZIVoPAF::SaveToFile_TITP(const QString& Arquivo)
{
    TPAF_TITP& t = *FPAF_TITP;
    return SalvaArquivoDeUmEscritor(Arquivo, t, [&t] {
        const QString regua(116, u'-');
        // A blank title drops its rule too, so the table then starts directly with the goods.
        if (!Trim(t.Titulo).isEmpty()) {
            t.Add(t.Titulo, true);
            t.Add(regua, true);
        }
        t.WriteMercadorias();
        t.Add(regua, true);
        // The current time is stored in the record itself. An invalid DataHora is left alone, and
        // so is exactly 30/12/1899 00:00, because the comparison is strict.
        if (t.DataHora.isValid() && t.DataHora < QDateTime(DataZero, QTime(0, 0)))
            t.DataHora = Agora();
        // The count is right-aligned in 52 columns so that the footer is as wide as the rule: 19
        // for the label, 19 for the date and time, 1 blank, 52, and 25 for the closing text make
        // 116.
        t.Add(Format(QStringLiteral("Arquivo gerado em: %s %52d mercadoria(s) listada(s)"),
                     {FormatDateTime(QStringLiteral("dd/mm/yyyy \"as\" hh:mm"), t.DataHora), t.Mercadorias.Count()}),
              true);
    });
}

void TZIVoPAF::EscreveTransportePassageiros()
{
    TPAF_F& f = *FPAF_F;
    if (f.RegistroF2.Count() > 0)
        f.WriteRegistroF2();
    if (f.RegistroF3.Count() > 0)
        f.WriteRegistroF3();
    if (f.RegistroF4.Count() > 0)
        f.WriteRegistroF4();
    // The three F lists share this single flush, which keeps F2, F3 and F4 together ahead of the T
    // group. Unlike Grupo, it also runs when all three are empty.
    f.WriteBuffer();
    Grupo(*FPAF_T, FPAF_T->RegistroT2.Count(), [this] { FPAF_T->WriteRegistroT2(); });
    Grupo(*FPAF_M, FPAF_M->RegistroM2.Count(), [this] { FPAF_M->WriteRegistroM2(); });
    Grupo(*FPAF_L, FPAF_L->RegistroL2.Count(), [this] { FPAF_L->WriteRegistroL2(); });
    Grupo(*FPAF_G, FPAF_G->RegistroG2.Count(), [this] { FPAF_G->WriteRegistroG2(); });
}

void TZIVoPAF::EscreveDocumentosEletronicos()
{
    // The count of J1 alone decides; J2 details without a J1 record do not start the group.
    Grupo(*FPAF_J, FPAF_J->RegistroJ1.Count(), [this] { FPAF_J->WriteRegistroJ1(); });
}
