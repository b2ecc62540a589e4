#pragma once

// The ids of the program's resources, shared by the code and the resource scripts (the build
// reads the constants below when it turns the scripts' names into numbers). The numbers are
// fixed: settings, scripts and tests refer to them. One resource kind never uses an id twice;
// ids of different kinds (a dialog and a string, say) may coincide. The class library's own
// commands and strings (ID_FILE_NEW_FRAME, AFX_IDS_APP_TITLE ...) come from AfxIds.h.

#include "platform/afx/AfxIds.h"
#include "platform/wintypes.h"

// The main frame: its menu, accelerator table, title string and program icon.
constexpr UINT IDR_MAINFRAME = 128;

// Dialog templates.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_RECORD_BASIC = 130;
constexpr UINT IDD_RECORD_BIO = 131;
constexpr UINT IDD_RECORD_MULTI = 132;
constexpr UINT IDD_RECORD_MAP = 133;
constexpr UINT IDD_FIND_RECORDS = 134;
constexpr UINT IDD_RECORD_WINDOW = 135;
constexpr UINT IDD_NEW_RELATION = 136;
constexpr UINT IDD_NEW_EVENT = 137;
constexpr UINT IDD_PREFERENCES = 146;
constexpr UINT IDD_KEYWORD = 150;
constexpr UINT IDD_FIND_ANY = 154;
constexpr UINT IDD_PREVIEW_BAR = 155;
constexpr UINT IDD_SAVE_CONFLICT = 175;

// Icons (IDR_MAINFRAME is the program's own).
constexpr UINT IDI_LINK_ACTIONS = 137; // 54 x 16: unlink, open here, open in its own window
constexpr UINT IDI_FRAME = 138; // the main frame's large icon
constexpr UINT IDI_FOLDER = 144;
constexpr UINT IDI_FILE = 145;
constexpr UINT IDI_TOOL_RECTANGLE = 147;
constexpr UINT IDI_TOOL_OVAL = 149;
constexpr UINT IDI_TOOL_SELECT = 150;
constexpr UINT IDI_LINK_TARGET = 190; // 54 x 16: choose a target, in the middle place

// The placeholder pictures of type "DEFAULT_IMG" (JPEG) for files and folders.
constexpr UINT IDR_PLACEHOLDER_FILE = 1038;
constexpr UINT IDR_PLACEHOLDER_FOLDER = 1039;

// The program's own commands (they have no prompt strings).
constexpr UINT ID_FILE_OPEN_FOLDER = 32772;
constexpr UINT ID_FILE_PREFERENCES = 32774;
constexpr UINT ID_EDIT_FIND_ANY = 32780;
constexpr UINT ID_FILE_OPEN_FILE = 32782;

// Strings. IDR_MAINFRAME is also the frame's title.
constexpr UINT IDS_COMPONENTS_FAILED = 100;
constexpr UINT IDS_NEW_MAP_ITEM = 129;
constexpr UINT IDS_NEW_MULTI_ITEM = 130;
constexpr UINT IDS_FILE_NOT_FOUND = 131;
constexpr UINT IDS_RECORD_TITLE = 133; // "Kavel Record %d of %d - %s"
constexpr UINT IDS_COORDINATE_UTS = 135;
constexpr UINT IDS_COORDINATE_LATLONG = 136;
constexpr UINT IDS_COORDINATE_NONE = 137;
constexpr UINT IDS_COORDINATE_RT90 = 138;
constexpr UINT IDS_BIRTH = 139;
constexpr UINT IDS_CREATE_LINK = 140;
constexpr UINT IDS_CREATE_LINK_ASK = 141; // "Create link to '%s' ?  "
constexpr UINT IDS_DATE = 142;
constexpr UINT IDS_EVENT = 143;
constexpr UINT IDS_INFORMATION = 144;
constexpr UINT IDS_LINK = 145;
constexpr UINT IDS_NAME = 146;
constexpr UINT IDS_NO_ITEM_SELECTED = 147;
constexpr UINT IDS_PLACE = 148;
constexpr UINT IDS_RELATION = 149;
constexpr UINT IDS_CANNOT_REMOVE_ITEM = 150;
constexpr UINT IDS_REMOVE_LINK_ASK = 151;
constexpr UINT IDS_REMOVE_LINK = 152;
constexpr UINT IDS_DATA = 153;
constexpr UINT IDS_COUNT = 154; // "#"
constexpr UINT IDS_FILTER_TIFF = 155;
constexpr UINT IDS_SIZE_BYTES = 156; // "%d Bytes"
constexpr UINT IDS_DIMENSIONS_FORMAT = 157; // "%d x %d"
constexpr UINT IDS_EXTRACTING = 158;
constexpr UINT IDS_IMAGE_PREVIEW = 159;
constexpr UINT IDS_SIZE_KB = 160; // "%d KB"
constexpr UINT IDS_MAP = 161;
constexpr UINT IDS_CLOSE = 162;
constexpr UINT IDS_NONE = 163;
constexpr UINT IDS_FILTER_FOLDERS = 164;
constexpr UINT IDS_FILTER_JPEG = 165;
constexpr UINT IDS_FILTER_PDF = 166;
constexpr UINT IDS_CANNOT_FIND_FILE = 167; // "Cannot find the file '%s'"
constexpr UINT IDS_FIELD_HEADLINE = 168;
constexpr UINT IDS_FIELD_MATTER = 169;
constexpr UINT IDS_FIELD_PROJECT = 170;
constexpr UINT IDS_FIELD_COUNTRY = 172;
constexpr UINT IDS_FIELD_PROVINCE = 173;
constexpr UINT IDS_FIELD_CITY = 174;
constexpr UINT IDS_FIELD_PARISH = 175;
constexpr UINT IDS_FIELD_LIBRARY = 176;
constexpr UINT IDS_FIELD_SOURCE = 177;
constexpr UINT IDS_FIELD_ORIGIN = 178;
constexpr UINT IDS_FIELD_SCAN = 179;
constexpr UINT IDS_FIELD_COPYRIGHT = 180;
constexpr UINT IDS_FIELD_CLASSIFIED = 181;
constexpr UINT IDS_FIELD_OBJECT_INFORMATION = 182;
constexpr UINT IDS_SELECT_EVENT = 183;
constexpr UINT IDS_SELECT_RELATION = 184;
constexpr UINT IDS_MATCH_BEGINS_WITH = 185;
constexpr UINT IDS_MATCH_CONTAINS = 186;
constexpr UINT IDS_MATCH_ENDS_WITH = 189;
constexpr UINT IDS_MATCH_IS = 192;
constexpr UINT IDS_UNIT_CENTIMETERS = 193;
constexpr UINT IDS_UNIT_DOTS = 194;
constexpr UINT IDS_UNIT_PIXELS = 195;
constexpr UINT IDS_UNIT_MILLIMETERS = 196;
constexpr UINT IDS_ALL = 197;
constexpr UINT IDS_UNIT_INCHES = 198;
constexpr UINT IDS_PRODUCT = 10000;
constexpr UINT IDS_VIEW_LIST = 10002;
constexpr UINT IDS_VIEW_THUMBNAILS_256 = 10003;
constexpr UINT IDS_VIEW_THUMBNAILS_128 = 10004;
constexpr UINT IDS_VIEW_THUMBNAILS_96 = 10005;
constexpr UINT IDS_VIEW_THUMBNAILS_48 = 10006;
constexpr UINT IDS_VIEW_THUMBNAILS_32 = 10007;
constexpr UINT IDS_VIEW_PREVIEW = 10008;
constexpr UINT IDS_VIEW_SEARCH_RESULTS = 10009;
constexpr UINT IDS_COLUMN_FILENAME = 10101;
constexpr UINT IDS_COLUMN_FILE_TYPE = 10102;
constexpr UINT IDS_COLUMN_DATE = 10103;
constexpr UINT IDS_COLUMN_DIMENSIONS = 10104;
constexpr UINT IDS_COLUMN_SIZE = 10105;
constexpr UINT IDS_COLUMN_ORIGIN = 10106;
constexpr UINT IDS_COLUMN_PARISH = 10107;
constexpr UINT IDS_COLUMN_INFORMATION = 10108;
constexpr UINT IDS_REMOVE = 11003;
constexpr UINT IDS_SAVE = 11004;
constexpr UINT IDS_NOTHING_SELECTED = 12001;
constexpr UINT IDS_SAVE_CHANGES_ASK = 12002;
// A record's save that failed: the file and the reason, one text per result code.
constexpr UINT IDS_SAVE_FAILED = 12010;
constexpr UINT IDS_SAVE_FAILED_CANNOT_OPEN = 12011;
constexpr UINT IDS_SAVE_FAILED_READ_ONLY = 12012;
constexpr UINT IDS_SAVE_FAILED_NOT_SUPPORTED = 12013;
constexpr UINT IDS_SAVE_FAILED_NOT_READ = 12014;
constexpr UINT IDS_SAVE_FAILED_TOO_LARGE = 12015;
constexpr UINT IDS_SAVE_FAILED_DAMAGED = 12016;
// A damaged file whose damage lies in the part of its record kept in an extension.
constexpr UINT IDS_SAVE_FAILED_EXTENSION_MISSING = 12029;
constexpr UINT IDS_SAVE_FAILED_OTHER = 12017;
constexpr UINT IDS_SAVE_FAILED_NO_FOLDER_FILE = 12018;
constexpr UINT IDS_SAVE_FAILED_WRITE = 12019;
constexpr UINT IDS_SAVE_FAILED_ALREADY_OPEN = 12030;
constexpr UINT IDS_SAVE_FAILED_REFUSED = 12031;
constexpr UINT IDS_SAVE_FAILED_NO_METADATA = 12032;
constexpr UINT IDS_SAVE_FAILED_CHANGED = 12033;
constexpr UINT IDS_SAVE_FAILED_BUSY = 12034;
constexpr UINT IDS_SAVE_FAILED_UNEXPECTED = 12035;
// A save whose file holds the new record, though the disk did not confirm it.
constexpr UINT IDS_SAVE_NOT_SYNCED = 12036;
// A save whose file holds the new record, though the disk did not confirm its folder's change.
constexpr UINT IDS_SAVE_FOLDER_NOT_SYNCED = 12050;
constexpr UINT IDS_SAVE_FAILED_READ = 12051;
// Follows a save's message where the system told why it failed.
constexpr UINT IDS_SAVE_SYSTEM_REASON = 12052;
// A record window's file that could not be read: the file and the system's reason.
constexpr UINT IDS_FILE_NOT_READ = 12040;
// The preview bar's picture that could not be made.
constexpr UINT IDS_PICTURE_NOT_SHOWN = 12099;
// Asked after a save refused because the file changed since the record was read.
constexpr UINT IDS_SAVE_CHANGED_REVERT_ASK = 12037;
// A record that cannot be saved: its window's title, and why, one text per reason.
constexpr UINT IDS_READ_ONLY_TITLE = 12150;
constexpr UINT IDS_READ_ONLY_FILE = 12151;
constexpr UINT IDS_READ_ONLY_FOLDER = 12152;
constexpr UINT IDS_READ_ONLY_PDF = 12153;
constexpr UINT IDS_READ_ONLY_EXTENSION = 12154;
constexpr UINT IDS_READ_ONLY_NOT_PICTURE = 12155;
constexpr UINT IDS_READ_ONLY_DAMAGED = 12156;
constexpr UINT IDS_READ_ONLY_NOT_READ = 12157;
constexpr UINT IDS_READ_ONLY_UNEXPECTED = 12158;
constexpr UINT IDS_READ_ONLY_TOO_LARGE = 12159;
constexpr UINT IDS_READ_ONLY_OWNER_ONLY_FOLDER = 12220;
// The system's reasons for a failed file operation, by errno, in the interface language.
constexpr UINT IDS_SYSTEM_EACCES = 12160;
constexpr UINT IDS_SYSTEM_EPERM = 12161;
constexpr UINT IDS_SYSTEM_ENOENT = 12162;
constexpr UINT IDS_SYSTEM_ENOSPC = 12163;
constexpr UINT IDS_SYSTEM_EDQUOT = 12164;
constexpr UINT IDS_SYSTEM_EROFS = 12165;
constexpr UINT IDS_SYSTEM_EIO = 12166;
constexpr UINT IDS_SYSTEM_ENAMETOOLONG = 12167;
constexpr UINT IDS_SYSTEM_EBUSY = 12168;
constexpr UINT IDS_SYSTEM_ETXTBSY = 12169;
// A link whose target path a record cannot keep.
constexpr UINT IDS_LINK_NAME_NOT_KEPT = 12020;
// Characters typed or pasted into the record window that the record cannot keep.
constexpr UINT IDS_CHARACTERS_NOT_KEPT = 12047;
// A coordinate the Basic page refuses to save: a value that is not a whole number (the field's
// name and the text), and only one of X and Y given.
constexpr UINT IDS_COORDINATE_WHOLE_NUMBERS = 12038;
constexpr UINT IDS_COORDINATE_NEEDS_X_AND_Y = 12039;
// Saving over a file another program changed: the question about fields changed on both
// sides (its caption, text, buttons), the window's line while its edits wait for Save, and the
// question before Revert discards edits.
constexpr UINT IDS_CONFLICT_CAPTION = 12060;
constexpr UINT IDS_CONFLICT_TEXT = 12061;
constexpr UINT IDS_CONFLICT_KEEP_MINE = 12062;
constexpr UINT IDS_CONFLICT_TAKE_THEIRS = 12063;
constexpr UINT IDS_CONFLICT_CANCEL = 12064;
constexpr UINT IDS_FILE_CHANGED_LINE = 12065;
constexpr UINT IDS_REVERT_DISCARD_ASK = 12066;
// The record window's line when its file was deleted or renamed while it was shown.
constexpr UINT IDS_FILE_GONE_LINE = 12240;
// The same line once a save found another picture's record in the file.
constexpr UINT IDS_OTHER_RECORD_LINE = 12330;
// The names of a record's parts in that question, in record order.
constexpr UINT IDS_PART_OBJECT_INFORMATION = 12070;
constexpr UINT IDS_PART_HEADLINE = 12071;
constexpr UINT IDS_PART_MATTER = 12072;
constexpr UINT IDS_PART_PROJECT = 12073;
constexpr UINT IDS_PART_COUNTRY = 12074;
constexpr UINT IDS_PART_OBJECT_DATE = 12075;
constexpr UINT IDS_PART_PROVINCE = 12076;
constexpr UINT IDS_PART_CITY = 12077;
constexpr UINT IDS_PART_PARISH = 12078;
constexpr UINT IDS_PART_PLACE = 12079;
constexpr UINT IDS_PART_LIBRARY = 12080;
constexpr UINT IDS_PART_SOURCE = 12081;
constexpr UINT IDS_PART_ORIGIN = 12082;
constexpr UINT IDS_PART_SCAN = 12083;
constexpr UINT IDS_PART_COPYRIGHT = 12084;
constexpr UINT IDS_PART_CLASSIFIED = 12085;
constexpr UINT IDS_PART_KEYWORDS = 12086;
constexpr UINT IDS_PART_COORDINATE = 12087;
constexpr UINT IDS_PART_OBJECT_TYPE = 12088;
constexpr UINT IDS_PART_UID = 12089;
constexpr UINT IDS_PART_FIRST_NAME = 12090;
constexpr UINT IDS_PART_FAMILY_NAME = 12091;
constexpr UINT IDS_PART_NAME_NUMBERS = 12092;
constexpr UINT IDS_PART_EVENTS = 12093;
constexpr UINT IDS_PART_RELATIONS = 12094;
constexpr UINT IDS_PART_MULTI_ITEMS = 12095;
constexpr UINT IDS_PART_MAP_ITEMS = 12096;
// Saving over a file that now holds another picture's record (nothing written), and over one
// whose record another program removed (the typing saved as a new record).
constexpr UINT IDS_SAVE_FAILED_OTHER_RECORD = 12200;
constexpr UINT IDS_SAVED_AS_NEW_RECORD = 12201;
// The two values of a text changed both here and by another program, in the question.
constexpr UINT IDS_CONFLICT_YOURS = 12202;
constexpr UINT IDS_CONFLICT_THEIRS = 12203;
constexpr UINT IDS_CONFLICT_EMPTY = 12204;

// Controls. Dialogs share the small ids (IDOK 1, IDCANCEL 2, 1001 ...); a name says whose
// control it is. Labels and other controls the code never touches have the id -1.

// About box.
constexpr UINT IDC_ABOUT_VERSION = 1104;

// Keyword dialog.
constexpr UINT IDC_KEYWORD_TEXT = 1001;

// The question about fields changed on both sides.
constexpr UINT IDC_CONFLICT_TEXT = 1001;
constexpr UINT IDC_CONFLICT_TAKE_THEIRS = 1002;
constexpr UINT IDC_CONFLICT_ICON = 1003;

// The record window's line about a change another program made to its file.
constexpr UINT IDC_RECORD_FILE_CHANGED = 1105;

// Record window.
constexpr UINT IDC_RECORD_SHEET_HOST = 1037;
constexpr UINT IDC_RECORD_PREVIOUS = 1040;
constexpr UINT IDC_RECORD_NEXT = 1041;
constexpr UINT IDC_RECORD_PATH = 1042;
constexpr UINT IDC_RECORD_KIND_ICON = 1044;
constexpr UINT IDC_RECORD_REVERT = 1061;
// Under the path: why the record cannot be saved, hidden while it can.
constexpr UINT IDC_RECORD_READ_ONLY_LINE = 1062;
constexpr UINT IDC_RECORD_HEADER = 1101;

// Basic page.
constexpr UINT IDC_BASIC_OBJECT_INFORMATION = 1016;
constexpr UINT IDC_BASIC_THUMBNAIL = 1017;
constexpr UINT IDC_BASIC_DIMENSIONS = 1018;
constexpr UINT IDC_BASIC_SIZE = 1019;
constexpr UINT IDC_BASIC_FILE_TYPE = 1020;
constexpr UINT IDC_BASIC_CREATED = 1021;
constexpr UINT IDC_BASIC_MODIFIED = 1022;
constexpr UINT IDC_BASIC_KEYWORDS = 1023;
constexpr UINT IDC_BASIC_COORDINATE_X = 1024;
constexpr UINT IDC_BASIC_COORDINATE_Y = 1025;
constexpr UINT IDC_BASIC_COORDINATE_Z = 1026;
constexpr UINT IDC_BASIC_COORDINATE_R = 1027;
constexpr UINT IDC_BASIC_KEYWORD_ADD = 1028;
constexpr UINT IDC_BASIC_KEYWORD_REMOVE = 1029;
constexpr UINT IDC_BASIC_COORDINATE_KIND = 1053;
constexpr UINT IDC_BASIC_HEADLINE = 1070;
constexpr UINT IDC_BASIC_MATTER = 1071;
constexpr UINT IDC_BASIC_PROJECT = 1072;
constexpr UINT IDC_BASIC_OBJECT_DATE = 1073;
constexpr UINT IDC_BASIC_COUNTRY = 1074;
constexpr UINT IDC_BASIC_PROVINCE = 1075;
constexpr UINT IDC_BASIC_CITY = 1076;
constexpr UINT IDC_BASIC_PARISH = 1077;
constexpr UINT IDC_BASIC_PLACE = 1078;
constexpr UINT IDC_BASIC_LIBRARY = 1079;
constexpr UINT IDC_BASIC_SOURCE = 1080;
constexpr UINT IDC_BASIC_ORIGIN = 1081;
constexpr UINT IDC_BASIC_SCAN = 1082;
constexpr UINT IDC_BASIC_COPYRIGHT = 1084;
constexpr UINT IDC_BASIC_CLASSIFIED = 1085;

// Bio page.
constexpr UINT IDC_BIO_FIRST_NAME = 1001;
constexpr UINT IDC_BIO_FAMILY_NAME = 1002;
constexpr UINT IDC_BIO_OBJECT_INFORMATION = 1003;
constexpr UINT IDC_BIO_PICTURE = 1017;
constexpr UINT IDC_BIO_RELATIONS = 1023;
constexpr UINT IDC_BIO_EVENTS = 1024;
constexpr UINT IDC_BIO_EVENT_ADD = 1030;
constexpr UINT IDC_BIO_EVENT_REMOVE = 1034;
constexpr UINT IDC_BIO_RELATION_ADD = 1035;
constexpr UINT IDC_BIO_RELATION_REMOVE = 1036;

// Multi and Map pages (the same controls at the same places).
constexpr UINT IDC_PAGE_ITEMS = 1023;
constexpr UINT IDC_PAGE_ZOOM = 1043;
constexpr UINT IDC_PAGE_CANVAS = 1047;
constexpr UINT IDC_PAGE_SELECT_TOOL = 1049;
constexpr UINT IDC_PAGE_OVAL_TOOL = 1050;
constexpr UINT IDC_PAGE_RECTANGLE_TOOL = 1051;
constexpr UINT IDC_PAGE_REMOVE = 1054;
constexpr UINT IDC_PAGE_COLOUR = 1056;

// Event and relation dialogs.
constexpr UINT IDC_BIO_ITEM_INFORMATION = 1001;
constexpr UINT IDC_BIO_ITEM_DATE = 1002;
constexpr UINT IDC_BIO_ITEM_COUNTRY = 1003; // the event dialog's
constexpr UINT IDC_BIO_ITEM_NAME = 1003; // the relation dialog's
constexpr UINT IDC_BIO_ITEM_SOURCE = 1004;
constexpr UINT IDC_BIO_ITEM_PARISH = 1005;
constexpr UINT IDC_BIO_ITEM_PLACE = 1006;
constexpr UINT IDC_BIO_ITEM_CITY = 1007; // the event dialog only
constexpr UINT IDC_BIO_ITEM_CODE = 1030;
constexpr UINT IDC_BIO_ITEM_LINK = 1042;

// Find Records: the sixteen field edits, named after the label beside each.
constexpr UINT IDC_FIND_OBJECT_INFORMATION = 1001;
constexpr UINT IDC_FIND_HEADLINE = 1002;
constexpr UINT IDC_FIND_LIBRARY = 1003;
constexpr UINT IDC_FIND_MATTER = 1004;
constexpr UINT IDC_FIND_PROJECT = 1005;
constexpr UINT IDC_FIND_COUNTRY = 1006;
constexpr UINT IDC_FIND_PROVINCE = 1007;
constexpr UINT IDC_FIND_CITY = 1008;
constexpr UINT IDC_FIND_PARISH = 1009;
constexpr UINT IDC_FIND_OBJECT_DATE = 1010;
constexpr UINT IDC_FIND_KEYWORD = 1011;
constexpr UINT IDC_FIND_SOURCE = 1012;
constexpr UINT IDC_FIND_ORIGIN = 1013;
constexpr UINT IDC_FIND_SCAN = 1014;
constexpr UINT IDC_FIND_COPYRIGHT = 1015;
constexpr UINT IDC_FIND_CLASSIFIED = 1016;
constexpr UINT IDC_FIND_HEIGHT = 1024;
constexpr UINT IDC_FIND_WIDTH = 1025;
constexpr UINT IDC_FIND_SIZE = 1026;
constexpr UINT IDC_FIND_NAME = 1027;
constexpr UINT IDC_FIND_NAME_MODE = 1030;
constexpr UINT IDC_FIND_MATCH_ANY = 1031;
constexpr UINT IDC_FIND_MATCH_ALL = 1032;
constexpr UINT IDC_FIND_HEIGHT_MODE = 1033;
constexpr UINT IDC_FIND_WIDTH_MODE = 1034;
constexpr UINT IDC_FIND_TYPE = 1035;
constexpr UINT IDC_FIND_SIZE_MODE = 1036;

// Find Any.
constexpr UINT IDC_FIND_ANY_TEXT = 1030;

// Settings.
constexpr UINT IDC_SETTINGS_LENGTH_UNIT = 1030;
constexpr UINT IDC_SETTINGS_READ_IPTC = 1048;
constexpr UINT IDC_SETTINGS_COORDINATES_IN_NAMES = 1049;
constexpr UINT IDC_SETTINGS_AUTO_SAVE = 1050;

// Preview bar.
constexpr UINT IDC_PREVIEW_PICTURE = 1017;
constexpr UINT IDC_PREVIEW_KIND_ICON = 1044;
constexpr UINT IDC_PREVIEW_PATH = 1087;
constexpr UINT IDC_PREVIEW_FILENAME = 1088;
constexpr UINT IDC_PREVIEW_TYPE = 1089;
constexpr UINT IDC_PREVIEW_DIMENSIONS = 1090;
constexpr UINT IDC_PREVIEW_FILE_SIZE = 1091;
constexpr UINT IDC_PREVIEW_INFORMATION = 1092;
constexpr UINT IDC_PREVIEW_LIBRARY = 1093;
constexpr UINT IDC_PREVIEW_MATTER = 1094;
constexpr UINT IDC_PREVIEW_ORIGIN = 1095;
constexpr UINT IDC_PREVIEW_COPYRIGHT = 1096;
constexpr UINT IDC_PREVIEW_PARISH = 1097;
constexpr UINT IDC_PREVIEW_SCAN = 1098;
constexpr UINT IDC_PREVIEW_KEYWORDS = 1099;
