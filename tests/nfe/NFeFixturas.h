#pragma once

#include "FormatoNFe.h"
#include "NFe.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

class TZIVoNFe;

// Three documents of the tests, built with the model: each stays inside what
// layout 3.10 defines and is rich enough to reach most groups of the writer
// (and of anything that reads its XML back). Written at 3.10 with a signature
// they pass the published schema without an alert.
namespace NFeFixturas {

// The instant the tests' clock must show for the fixtures' import, drawback
// and export numbers to check (those checks take the current year).
QDateTime Relogio();

// An NF-e (model 55) of a shop in São Paulo under the regular regime, sold to
// a company in Rio de Janeiro: references, pickup and delivery places,
// authorised downloaders, one item per ICMS group of the CST (ICMS00 to
// ICMS90, ICMSPart, ICMSST) carrying between them the import, export,
// vehicle, medicine, weapon and fuel groups, IPI, II, every PIS and COFINS
// form, their ST groups, the interstate share and a returned item, one
// service item; carrier with a CNPJ, retTransp, vehicle and two trailers,
// volumes with seals, an invoice with two instalments, every additional
// information group, export, public purchase and sugar cane.
void RegimeNormal(TNFe& NFe, double Versao = 3.10);

// An NF-e of the Simples Nacional sold to a consumer in the state: one item
// per ICMSSN group (101, 102, 201, 202, 500, 900); a carrier with a CPF and an
// exempt registration, a ferry, one volume, two instalments without invoice.
void SimplesNacional(TNFe& NFe, double Versao = 3.10);

// An NFC-e (model 65) without recipient: two items, freight "9", a cash and
// a credit-card payment with its card group, and the supplementary group
// with a QR code of the key that the schema's pattern accepts.
void NFCe(TNFe& NFe, double Versao = 3.10);

// The access key the writer builds for the document.
QString Chave(const TNFe& NFe);

// Signature values: Base64 texts of the lengths of real ones.
void Assinatura(TNFe& NFe);

// An NFC-e component at 3.10 for São Paulo signing with OpenSSL, the company's
// certificate and a test CSC (id 000001); the environment and folders stay the caller's.
void ComponenteNFCe(TZIVoNFe& Componente);

// The authorisation of the document in procNFe (cMsg 0, xMsg empty), so that
// the writer wraps it in nfeProc.
void Protocolo(TNFe& NFe);
}  // namespace NFeFixturas

// The tests of the fixtures: offsets from the state table (tzPCN) and the
// clock at NFeFixturas::Relogio(), the earlier mode brought back afterwards.
struct TNFeFixturasTeste : ::testing::Test {
    TTimeZoneModoDeteccao ModoAnterior = tzSistema;

    void SetUp() override;
    void TearDown() override;
};
