#include "toolkit/qt/combobox.h"

#include <QComboBox>
#include <QStringList>

#include "toolkit/qt/application.h"
#include "toolkit/qt/qt.h"

namespace {

QComboBox* Box(QWidget* widget) {
  return static_cast<QComboBox*>(widget);
}

}  // namespace

ComboBox::ComboBox(Container& parent, int x, int y, int width,
                   const std::vector<std::string>& items)
    : Control(new QComboBox(parent.Widget())) {
  QComboBox* box = Box(Widget());
  box->setGeometry(x, y, width, 24);
  box->setEditable(false);
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) texts.append(ToQt(item));
  box->addItems(texts);
  // Every change of the current item passes here, whoever makes it; activated() would also fire
  // when the user picks the item that is already chosen.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [this] {
    if (!setting_ && OnChange) Dispatch(OnChange);
  });
}

int ComboBox::ItemIndex() const {
  return Box(Widget())->currentIndex();
}

void ComboBox::SetItemIndex(int index) {
  QComboBox* box = Box(Widget());
  if (index < 0 || index >= box->count()) index = -1;
  const bool outer = setting_;
  setting_ = true;
  box->setCurrentIndex(index);
  setting_ = outer;
}

std::string ComboBox::Text() const {
  return FromQt(Box(Widget())->currentText());
}
