/*
 * Checks that Clone on each screen-element class gives a separate object of the same dynamic type,
 * which writes the same project record under both a named-address and a plain-address document and
 * draws the same editor image. The Filled builders set fields away from a new element's values,
 * through Placed or, for the picture, the same values set by hand, so a copy that fell back to a
 * default would show. EveryKindFilledIn gathers one element of each class and sub-kind, and most
 * tests loop over it. Further tests cover fields no record holds, EqualTo, live state that a copy
 * starts afresh, and the 16-bit clamp of the box.
 */
#include "model/elements/CFuncKeyElement.h"
#include "model/elements/CGraphElement.h"
#include "model/elements/CLampElement.h"
#include "model/elements/CPictureElement.h"
#include "model/elements/CRegisterElement.h"
#include "model/elements/CTextElement.h"

#include "ElementRecordFixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// Position, size, station and number away from a new element's.
template <class Element>
std::shared_ptr<Element> Placed(std::shared_ptr<Element> element)
{
    // These values (11, 7, 24, 16, station 9, number 4) are what the copy tests compare against,
    // and EqualsItsSourceButForTheSelection checks station 9 on every copy.
    element->SetPosition(11, 7);
    element->SetSize(24, 16);
    element->SetStation(9);
    element->Number = 4;
    return element;
}

std::shared_ptr<CScreenElement> FilledFuncKey()
{
    auto key = Placed(std::make_shared<CFuncKeyElement>());
    key->GroupName = "D";
    key->ElementName = "D7";
    key->TypeText = "16";
    key->AddressText = "17";
    key->WordSize = 16;
    key->RawLowAddress = 0x40;
    key->RegisterCount = 2;
    key->PasswordLevel = 2;
    key->TargetScreen = 5;
    key->StepValue = 3;
    key->Limit = 90;
    key->SetValue = -7;
    key->SetDataFormat(2);
    key->SetDoubleSize(1);
    key->SetHandIcon(1);
    key->SetInvisible(1);
    key->SetPasswordProtected(1);
    key->SetAction(CFuncKeyElement::Increment);
    key->SetInverse(1);
    key->SetCoilOperation(3);
    key->SetKey(9);
    return key;
}

std::shared_ptr<CScreenElement> FilledLamp()
{
    auto lamp = Placed(std::make_shared<CLampElement>());
    lamp->GroupName = "M";
    lamp->ElementName = "M5";
    lamp->TypeText = "bit";
    lamp->AddressText = "18";
    lamp->WordSize = 1;
    lamp->RawLowAddress = 0x22;
    lamp->SetDoubleSize(1);
    lamp->SetShape(0);
    lamp->SetLogic(0);
    return lamp;
}

std::shared_ptr<CScreenElement> FilledRegister()
{
    auto reg = Placed(std::make_shared<CRegisterElement>());
    reg->GroupName = "D";
    reg->ElementName = "D7";
    reg->TypeText = "32";
    reg->AddressText = "300";
    reg->RegisterCount = 2;
    reg->WordSize = 32;
    reg->Digits = 4;
    reg->Decimals = 2;
    reg->RawUpper = 999;
    reg->RawLower = -5;
    reg->EngUpper = 500;
    reg->EngLower = 3;
    reg->PasswordLevel = 1;
    reg->SetSigned(1);
    reg->SetEngineeringScale(1);
    reg->SetSettable(1);
    reg->SetPasswordProtected(1);
    reg->SetInverse(1);
    reg->SetDoubleSize(1);
    reg->SetAlignment(1);
    reg->SetPreviewText("+12.34");
    return reg;
}

std::shared_ptr<CScreenElement> FilledStaticText()
{
    // The constructor argument picks the text sub-kind: 0 here and 1 in FilledDynamicText, which
    // gives the two text entries of EveryKindFilledIn.
    auto text = Placed(std::make_shared<CTextElement>(0));
    text->SetText("Pump 1");
    text->SetInverse(1);
    text->SetDoubleSize(1);
    return text;
}

std::shared_ptr<CScreenElement> FilledDynamicText()
{
    auto text = Placed(std::make_shared<CTextElement>(1));
    text->GroupName = "M";
    text->ElementName = "M5";
    text->TypeText = "bit";
    text->AddressText = "19";
    text->WordSize = 0;
    text->SetHexBcd(0);
    text->SetSigned(1);
    text->SetInverse(1);
    // Two states, so that the state mode can point at the second; the live-value test later
    // selects by value 0 and expects entry 0 shown.
    text->AddState("off", "0");
    text->AddState("on", "-1");
    text->SetStateMode(1); // the editor shows "on"
    return text;
}

std::shared_ptr<CScreenElement> FilledGraph(int curve)
{
    // Curve 0 builds the bar and 1 the curve, two sub-kinds that must never compare equal; the
    // SetSize below overrides Placed's 24 by 16 with 40 by 30.
    auto graph = Placed(std::make_shared<CGraphElement>(curve));
    graph->SetSize(40, 30);
    graph->GroupName = "D";
    graph->ElementName = "D7";
    graph->TypeText = "16";
    graph->AddressText = "301";
    graph->WordSize = 32;
    graph->BarRegisterCount = 2;
    graph->CurveRegisterCount = 2;
    graph->Zero = -100;
    graph->FullScale = 100;
    graph->SetHexBcd(0);
    graph->SetSigned(1);
    graph->SetDirection(3);
    graph->DataPoints = 7;
    graph->SampleInterval = 5;
    // PreviewSamples, which CarriesTheFieldsNoRecordHolds compares on a curve's copy, is built
    // here after the other fields are in place.
    graph->RebuildPreview();
    return graph;
}

std::shared_ptr<CScreenElement> FilledPicture()
{
    auto picture = std::make_shared<CPictureElement>();
    // The pattern makes the picture non-blank, so the drawn-image comparison would catch a copy
    // that lost its pixels.
    std::vector<std::uint8_t> pixels(CPictureElement::kPixelStoreSize);
    for (std::size_t i = 0; i < pixels.size(); i += 12)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0xFF; // every third dot white
    picture->SetPixelStore(std::move(pixels));
    picture->SetSize(20, 10);
    picture->SetBoxSize(30, 12);
    picture->SetPosition(11, 7);
    picture->SetStation(9);
    picture->Number = 4;
    return picture;
}

// Every class and sub-kind with its fields away from a new element's value.
std::vector<std::shared_ptr<CScreenElement>> EveryKindFilledIn()
{
    // The order matters to EqualsItsSourceButForTheSelection, which expects each copy to equal
    // only the element at its own index.
    return {FilledFuncKey(),    FilledLamp(),       FilledRegister(), FilledStaticText(),
            FilledDynamicText(), FilledGraph(0), FilledGraph(1),   FilledPicture()};
}

QImage DrawnInTheEditor(const CScreenElement& element)
{
    // Twice 192 by 64, filled blue first so that dots the element leaves alone are the same for
    // source and copy; both are drawn with the same false argument.
    QImage image(192 * 2, 64 * 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    element.Draw(painter, image.rect(), false);
    painter.end();
    return image;
}

// Where the record shows the address as a plain number.
CVX50TextDoc PlainAddressDocument()
{
    CVX50TextDoc doc = DocumentWithTable();
    // With UseProtocolLibrary off the record carries the address as a plain number, so the first
    // test writes every element under both documents.
    doc.UseProtocolLibrary = 0;
    return doc;
}

} // namespace

TEST(ElementCopy, CarriesWhatTheRecordAndTheEditorShow)
{
    const CVX50TextDoc named = DocumentWithTable();
    const CVX50TextDoc plain = PlainAddressDocument();
    for (const auto& element : EveryKindFilledIn()) {
        const CScreenElement& source = *element;
        const std::shared_ptr<CScreenElement> clone = source.Clone();
        // A clone must be a new object; ASSERT ends the whole test, since the checks below would
        // otherwise compare an element with itself.
        ASSERT_NE(clone, element);
        const CScreenElement& copy = *clone;
        // The mangled type name is streamed into each failure message to tell which kind failed.
        const char* kind = typeid(source).name();
        EXPECT_EQ(typeid(copy), typeid(source)) << kind;
        EXPECT_EQ(copy.Tool(), source.Tool()) << kind;
        EXPECT_EQ(RecordOf(copy, named), RecordOf(source, named)) << kind;
        EXPECT_EQ(RecordOf(copy, plain), RecordOf(source, plain)) << kind;
        // QImage's == compares the two images pixel by pixel.
        EXPECT_TRUE(DrawnInTheEditor(copy) == DrawnInTheEditor(source)) << kind;
    }
}

TEST(ElementCopy, CarriesTheFieldsNoRecordHolds)
{
    const auto key = std::static_pointer_cast<CFuncKeyElement>(FilledFuncKey());
    // These fields lie outside the record, so only Clone can carry them into the copy.
    EXPECT_EQ(std::static_pointer_cast<CFuncKeyElement>(key->Clone())->TypeText, "16");
    const auto lamp = std::static_pointer_cast<CLampElement>(FilledLamp());
    EXPECT_EQ(std::static_pointer_cast<CLampElement>(lamp->Clone())->TypeText, "bit");
    const auto text = std::static_pointer_cast<CTextElement>(FilledDynamicText());
    EXPECT_EQ(std::static_pointer_cast<CTextElement>(text->Clone())->TypeText, "bit");

    const auto reg = std::static_pointer_cast<CRegisterElement>(FilledRegister());
    // EntryCursor is set after the builder and before cloning, so the copy must take the live
    // value 2.
    reg->EntryCursor = 2;
    const auto regCopy = std::static_pointer_cast<CRegisterElement>(reg->Clone());
    EXPECT_EQ(regCopy->TypeText, "32");
    EXPECT_EQ(regCopy->EntryCursor, 2);

    // A bar keeps the curve's register count and a curve its preview samples.
    const auto bar = std::static_pointer_cast<CGraphElement>(FilledGraph(0));
    // 3 differs from the 2 that FilledGraph sets, so the check shows the copy took the source's
    // value and not the builder's or a default.
    bar->CurveRegisterCount = 3;
    const auto barCopy = std::static_pointer_cast<CGraphElement>(bar->Clone());
    EXPECT_EQ(barCopy->CurveRegisterCount, 3);
    EXPECT_EQ(barCopy->TypeText, "16");
    const auto curve = std::static_pointer_cast<CGraphElement>(FilledGraph(1));
    EXPECT_EQ(std::static_pointer_cast<CGraphElement>(curve->Clone())->PreviewSamples, curve->PreviewSamples);
}

// A copy equals its source in every field but the selection (the
// compiler's comparison: the address text, the colours, the station and the
// fields no record holds included); elements of two kinds or sub-kinds never
// are equal.
TEST(ElementCopy, EqualsItsSourceButForTheSelection)
{
    const std::vector<std::shared_ptr<CScreenElement>> elements = EveryKindFilledIn();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        CScreenElement& source = *elements[i];
        const char* kind = typeid(source).name();
        // Selection and colours are set on the source before cloning; the copy starts unselected,
        // so it differs from the selected source and equals it once the source's selection is
        // cleared.
        source.Selected = 1;
        source.SetColours(0x112233, 0x445566);
        const std::shared_ptr<CScreenElement> copy = source.Clone();
        EXPECT_EQ(copy->Selected, 0) << kind;
        EXPECT_FALSE(copy->EqualTo(source)) << kind;
        source.Selected = 0;
        EXPECT_TRUE(copy->EqualTo(source)) << kind;
        // The dark colour is the first argument given to SetColours.
        EXPECT_EQ(copy->GetDarkColour(), 0x112233u) << kind;
        EXPECT_EQ(copy->GetStation(), 9) << kind;
        // Only the element at the same index may compare equal; the list holds a bar and a curve
        // and a static and a dynamic text, so sub-kinds are checked as well as classes.
        for (std::size_t j = 0; j < elements.size(); ++j)
            EXPECT_EQ(copy->EqualTo(*elements[j]), i == j) << kind << " " << j;
    }
}

// What a copy leaves out (live values, a picture's image built for drawing)
// does not tell it from its source.
TEST(ElementCopy, LiveValuesStartAnewButTheLampStateAndTheTypingCarry)
{
    CLampElement lamp;
    // State 0 is set explicitly and must survive the copy, unlike the live values below.
    lamp.SetState(0);
    EXPECT_EQ(std::static_pointer_cast<CLampElement>(lamp.Clone())->GetState(), 0);

    CRegisterElement reg;
    reg.SetEntryText("12.34");
    reg.Typing = 1;
    const auto regCopy = std::static_pointer_cast<CRegisterElement>(reg.Clone());
    // The copy's entry text is back at "00000" instead of "12.34", yet EqualTo still holds, while
    // Typing carries.
    EXPECT_EQ(regCopy->GetEntryText(), "00000");
    EXPECT_EQ(regCopy->Typing, 1);
    EXPECT_TRUE(regCopy->EqualTo(reg));

    const auto text = std::static_pointer_cast<CTextElement>(FilledDynamicText());
    // Selecting by value 0 shows entry 0 on the source; the copy reports -1 instead.
    text->SelectStateByValue(0);
    ASSERT_EQ(text->ShownEntry(), 0);
    const auto textCopy = std::static_pointer_cast<CTextElement>(text->Clone());
    EXPECT_EQ(textCopy->ShownEntry(), -1);
    EXPECT_TRUE(textCopy->EqualTo(*text));

    const auto curve = std::static_pointer_cast<CGraphElement>(FilledGraph(1));
    // The source now holds the sample 50, together with a tick and a reset request, none of which
    // the copy takes.
    curve->ShowLiveValue(50, 16);
    curve->Live().LastSampleTick = 3;
    curve->Live().ResetRequest = 1;
    const auto curveCopy = std::static_pointer_cast<CGraphElement>(curve->Clone());
    EXPECT_EQ(curveCopy->Live().CurrentValue, 0);
    EXPECT_TRUE(curveCopy->Live().PolledSamples.Values().empty());
    EXPECT_EQ(curveCopy->Live().LastSampleTick, 0);
    EXPECT_EQ(curveCopy->Live().ResetRequest, 0);
    EXPECT_TRUE(curveCopy->EqualTo(*curve));
    // Each goes on with its own live state.
    curveCopy->ShowLiveValue(20, 16);
    EXPECT_EQ(curve->Live().PolledSamples.Values(), std::vector<int>{50});

    const std::shared_ptr<CScreenElement> picture = FilledPicture();
    const std::shared_ptr<CScreenElement> pictureCopy = picture->Clone();
    // Drawing the source after the copy was made builds its drawing image; EqualTo must still
    // hold.
    DrawnInTheEditor(*picture);
    EXPECT_TRUE(pictureCopy->EqualTo(*picture));
}

// The box is kept in 16 bits: a position or size beyond them stops at the
// nearest end instead of wrapping onto the display.
TEST(ElementBox, OutOfRangeNumbersStopAtTheEnds)
{
    CLampElement lamp;
    lamp.SetPosition(40000, -40000);
    lamp.SetSize(1 << 20, -5);
    // 40000 stops at 32767 and -40000 at -32768; the width 1 << 20 = 1048576 stops at 32767, while
    // the height -5 lies inside 16 bits and is kept as it is.
    EXPECT_EQ(lamp.GetBox(), (DotBox{32767, -32768, 32767, -5}));
}
